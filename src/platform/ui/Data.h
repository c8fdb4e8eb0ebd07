#pragma once
// A data control on a form (dataSettings, dataAuthors, ...): it forwards to the record set
// behind it, which the Application's DataSourceFactory makes on first use. At that point every
// bound control of the form that names this data control is bound to it, in the form's order.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/DataSource.h"

namespace vb::ui {

enum class NavigatorButton { First, Previous, Next, Last };

class Data : public Control {
public:
    Data(Form& form, std::string name, Rect bounds = {});
    ~Data() override;
    Kind kind() const override { return Kind::Data; }

    std::string caption() const;
    void setCaption(const std::string& c);
    std::string databaseName() const;
    void setDatabaseName(const std::string& path);
    std::string recordSource() const;
    void setRecordSource(const std::string& source);

    void refresh();
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    bool eof();
    db::Value field(const std::string& name);
    std::string text(const std::string& name);
    void findFirst(const std::string& criteria);
    bool noMatch();
    void edit();
    void setField(const std::string& name, const db::Value& v);
    void update();
    void close();
    // Writes the bound controls' pending edits; nothing when no record set was made yet.
    void flushEdits();

    // The record set; made (and the form's bound controls bound) on first use. Throws
    // std::logic_error when the Application has no factory and none was given.
    DataSource& source();
    // Gives the record set directly (instead of the factory); binds the form's controls.
    void setSource(std::unique_ptr<DataSource> s);
    std::string displayText() const override { return caption(); }

    // The user presses one of the navigator's buttons.
    UserResult userMove(NavigatorButton button);
    // Where each button lies across the control, in twips from its left edge: the four buttons
    // take a square of the control's height each, first and previous at the left end, next and
    // last at the right; the caption fills the space between.
    Rect buttonPlace(NavigatorButton button) const;

private:
    void bindFormControls();

    std::string caption_;
    std::string databaseName_;
    std::string recordSource_;
    std::unique_ptr<DataSource> source_;
};

}  // namespace vb::ui
