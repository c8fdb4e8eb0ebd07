#pragma once
// The data-binding half of a bound control (text box, check box, label): which data control and
// field it shows, and whether the user or the program changed it since the last fill.
#include <string>

#include "platform/db/Binding.h"

namespace vb::ui {

class BoundField : public db::Binding {
public:
    // The name of a data control on the same form; empty when unbound.
    const std::string& dataSource() const { return dataSource_; }
    void setDataSource(std::string name) { dataSource_ = std::move(name); }
    std::string dataField() const override { return dataField_; }
    void setDataField(std::string field) { dataField_ = std::move(field); }
    bool editedSinceFill() const override { return edited_; }
    void clearEdited() override { edited_ = false; }

protected:
    void markEdited() {
        if (!filling_) edited_ = true;
    }
    // Held while the data control fills the control: the fill and whatever the change handlers
    // write into this control meanwhile are no edit.
    class Filling {
    public:
        explicit Filling(BoundField& f) : f_(f), was_(f.filling_) { f_.filling_ = true; }
        ~Filling() {
            f_.filling_ = was_;
            if (!was_) f_.edited_ = false;
        }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        BoundField& f_;
        bool was_;
    };

private:
    std::string dataSource_;
    std::string dataField_;
    bool edited_ = false;
    bool filling_ = false;
};

}  // namespace vb::ui
