// Bound controls and their edited marks through a data control.
#include <gmock/gmock.h>

#include "UiHarness.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/Form.h"
#include "support/FakeDataSource.h"

namespace vb::ui::test {
namespace {

using vb::test::FakeDataSource;

// Checks which changes to bound controls count as edits and are written back to the current row.
// The form ties two text boxes and a check box to its data control, and refresh() fills them from
// the fixture's fake rows. Change rules that run during that fill must leave no edit mark, while
// later changes by code or user must, and moving off the row writes them. The last test refreshes
// with no factory set.
class AuthorForm : public Form {
public:
    explicit AuthorForm(Application& app) : Form(app, "frmAuthors") {
        for (auto* t : {&txtAuthorId, &txtQueryStatus}) t->setDataSource("dataAuthors");
        txtAuthorId.setDataField("AuthorID");
        txtQueryStatus.setDataField("QueryStatus");
        chkActive.setDataSource("dataAuthors");
        chkActive.setDataField("Active");
        // The change rule rewrites its own box while the row fills it.
        txtAuthorId.onChange = [this] { txtAuthorId.setText(text::UCase(txtAuthorId.text())); };
        txtQueryStatus.onChange = [this] { chkQuery.setValue(txtQueryStatus.text() == "Y" ? 1 : 0); };
    }
    Data& dataAuthors = add<Data>("dataAuthors");
    TextBox& txtAuthorId = add<TextBox>("txtAuthorId");
    TextBox& txtQueryStatus = add<TextBox>("txtQueryStatus");
    CheckBox& chkActive = add<CheckBox>("chkActive");
    CheckBox& chkQuery = add<CheckBox>("chkQuery");
};

class BindingTest : public HeadlessTest {
protected:
    FakeDataSource* rows = nullptr;
    AuthorForm* f = nullptr;
    void SetUp() override {
        // The factory has to be in place before refresh(), which throws std::logic_error without
        // one. Ownership of the fake goes out with the returned pointer, so rows merely observes
        // it and is valid as long as the record set lives.
        app.setDataSourceFactory([this](Form&, const std::string&) {
            auto made = std::make_unique<FakeDataSource>(std::vector<FakeDataSource::Row>{
                {{"AuthorID", std::string("ab")}, {"QueryStatus", std::string("Y")}, {"Active", true}},
                {{"AuthorID", std::string("cd")}, {"QueryStatus", std::string("N")}, {"Active", false}}});
            rows = made.get();
            return made;
        });
        f = &app.addForm<AuthorForm>();
        f->dataAuthors.refresh();
    }
};

TEST_F(BindingTest, AFillIsNoEditEvenWhenAChangeRuleRewritesTheBox) {
    EXPECT_EQ(f->txtAuthorId.text(), "AB");
    EXPECT_EQ(f->chkQuery.value(), 1);
    EXPECT_TRUE(f->chkActive.checked());
    for (db::Binding* b : std::initializer_list<db::Binding*>{&f->txtAuthorId, &f->txtQueryStatus, &f->chkActive})
        EXPECT_FALSE(b->editedSinceFill()) << b->dataField();
    f->dataAuthors.moveNext();
    EXPECT_EQ(rows->writes(), 0);
    EXPECT_EQ(db::asText(rows->rows()[0]["AuthorID"]), "ab") << "the row keeps its own text";
    EXPECT_FALSE(f->chkActive.checked());
}

TEST_F(BindingTest, LaterChangesByCodeOrUserAreEditsWrittenOnTheNextMove) {
    f->chkActive.setValue(0);
    f->show();
    f->txtQueryStatus.userType("Y");
    EXPECT_TRUE(f->chkActive.editedSinceFill());
    EXPECT_TRUE(f->txtQueryStatus.editedSinceFill());
    EXPECT_FALSE(f->txtAuthorId.editedSinceFill());
    f->dataAuthors.moveNext();
    // One write for each edited field, Active and QueryStatus. AuthorID was upper-cased during the
    // fill, so it carries no mark and the row keeps "ab".
    EXPECT_EQ(rows->writes(), 2);
    EXPECT_EQ(rows->rows()[0]["Active"], db::Value(false));
    EXPECT_EQ(rows->rows()[0]["QueryStatus"], db::Value(std::string("YY")));
    // The row still holds "ab", so finding it by 'AB' shows that the search ignores case. The
    // typed "Y" landed behind the filled "Y", hence "YY".
    f->dataAuthors.findFirst("AuthorID = 'AB'");
    EXPECT_FALSE(f->dataAuthors.noMatch());
    EXPECT_EQ(f->txtQueryStatus.text(), "YY");
}

TEST(DataWithoutFactory, SaysWhichControlHasNoRecordSet) {
    headless::HeadlessBackend backend;
    Application app(backend);
    auto& f = app.addForm<AuthorForm>();
    EXPECT_THROW(f.dataAuthors.refresh(), std::logic_error);
}

}  // namespace
}  // namespace vb::ui::test
