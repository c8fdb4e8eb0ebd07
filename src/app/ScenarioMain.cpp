// voxbridge-scenario FILE [--transcript OUT]: runs the program headless from a scenario file.
// Exits 0 when every expectation held, 1 when one failed, 2 when the file could not be run.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"

int main(int argc, char** argv) {
    std::string file, transcriptOut;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--transcript" && i + 1 < argc) {
            transcriptOut = argv[++i];
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            std::cerr << "usage: voxbridge-scenario FILE [--transcript OUT]\n";
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << "usage: voxbridge-scenario FILE [--transcript OUT]\n";
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cout << "FAIL cannot read " << file << "\n0 passed, 0 failed\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto outcome = vb::scenario::runScenarioText(text.str(), {}, std::cout);
    if (!transcriptOut.empty()) {
        std::ofstream t(transcriptOut, std::ios::binary | std::ios::trunc);
        t << outcome.transcript;
    } else if (outcome.exitCode() != 0) {
        std::cout << "Transcript:\n" << outcome.transcript;
    }
    return outcome.exitCode();
}
