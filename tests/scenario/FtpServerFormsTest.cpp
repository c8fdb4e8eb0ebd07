// Roads of the automatic FTP dispatch that are the same on several forms of server: each runs
// once for every form of its table.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioText.h"

namespace {

using vb::scenario::test::scenarioFailures;

// The road with "FORMS" replaced by the forms of the server.
std::string onServer(std::string road, const std::string& forms) {
    road.replace(road.find("FORMS"), 5, forms);
    return road;
}

// A dictation of a name the server holds already, at the same length but with other bytes (an
// earlier dictation of that name and length): it is sent and replaces what the server held,
// however the server lets a name be replaced.
TEST(FtpServerForms, ADictationOfANameAndLengthTheServerHoldsIsSentAndReplacesIt) {
    const char* const road = R"(
drive f removable
install
ftpserver ftp.typing.test typist pw FORMS
sql "UPDATE GeneralSettings SET RecorderPath = 'f', AutoFtpUpload = 1"
sql "UPDATE FtpSettings SET FtpServerName = 'Typing', FtpServerID = 'ftp.typing.test', FtpServerUserID = 'typist', FtpServerPassword = 'pw' WHERE ID = 1"
mkdir "C:\Kept"
put "C:\Kept\first.dss" text "the first take of it"
put "C:\Kept\second.dss" text "the other take of it"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\again.dss" text "the first take of it"
start
wait 30s
expect ftpfile ftp.typing.test "again.dss" same "C:\Kept\first.dss"
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\again.dss" text "the other take of it"
wait 30s
expect ftpfile ftp.typing.test "again.dss" same "C:\Kept\second.dss"
expect ftpfile ftp.typing.test "*" count 1
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
)";
    for (const char* forms : {"", "noclobber", "nosize hidedot"}) {
        SCOPED_TRACE(forms);
        EXPECT_EQ(scenarioFailures(onServer(road, forms)), "");
    }
}

}  // namespace
