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
    void settleFill() override { edited_ = rewrittenSinceFill(); }

protected:
    void markEdited() {
        if (!filling_) edited_ = true;
    }
    // Whether a change rule has left another value in the control than its last fill put in.
    bool rewrittenSinceFill() const {
        const db::Value now = boundValue();
        if (now == filled_) return false;
        // A typing filter that cut a stored text short would lose letters the row holds (a name
        // from an older file, with letters no one can type here): the row keeps them.
        const auto* shown = std::get_if<std::string>(&now);
        const auto* stored = std::get_if<std::string>(&filled_);
        return !(shown && stored && shown->size() < stored->size() && stored->starts_with(*shown));
    }
    // What the fill puts into the control, in the form boundValue() gives it back.
    void noteFilled(db::Value shown) { filled_ = std::move(shown); }
    // Held while the data control fills the control: the fill is no edit. Whether what the change
    // handlers write into the control meanwhile is one, the data control decides once the whole
    // row is filled (settleFill).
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
    db::Value filled_;
    bool edited_ = false;
    bool filling_ = false;
};

}  // namespace vb::ui
