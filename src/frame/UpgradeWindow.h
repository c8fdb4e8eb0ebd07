#pragma once
// frmUpgrade: never shown; it holds the two data controls of the older database's import,
// dataSetup on the current settings file and dataSetupOld on the older one.
#include "platform/ui/Data.h"
#include "platform/ui/Form.h"

namespace vb::frame {

class UpgradeWindow : public ui::Form {
public:
    static constexpr const char* Name = "frmUpgrade";
    explicit UpgradeWindow(ui::Application& app) : ui::Form(app, Name) {}

    ui::Data& dataSetup = add<ui::Data>("dataSetup", {120, 120, 2415, 345});
    ui::Data& dataSetupOld = add<ui::Data>("dataSetupOld", {120, 600, 2415, 345});
};

}  // namespace vb::frame
