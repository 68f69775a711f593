// A program whose main form cannot be made: it says why, shows nothing half made, and ends
// with a failure, over the backend without a window system.
#include <gtest/gtest.h>

#include <utility>

#include "core/Exceptions.h"
#include "framework/StdCtrls.h"
#include "framework/fake/FakeBackend.h"

namespace sondrel::test {
namespace {

// Where the creation of the form below fails.
enum class TFailure { None, InConstructor, InDesignData, InOnCreate };

// The design names FormCreate as its OnCreate handler, which the constructor binds with
// PublishEvent, and a button that Publish then ties to Button1.
constexpr char kDesign[] = R"(object BrokenForm: TBrokenForm
  Caption = 'Broken'
  ClientHeight = 40
  ClientWidth = 80
  OnCreate = FormCreate
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 60
    Height = 24
    Caption = 'OK'
  end
end
)";

// TNoSuchClass makes reading the design data fail with the "unknown class" message the test
// expects.
constexpr char kBadDesign[] = R"(object BrokenForm: TBrokenForm
  Caption = 'Broken'
  object Button1: TNoSuchClass
  end
end
)";

// Read by the constructor and by the OnCreate handler to decide where to fail; TearDown sets it
// back to None.
TFailure NextFailure = TFailure::None;

class TBrokenForm : public TForm {
public:
    TButton* Button1 = nullptr;

    explicit TBrokenForm(TComponent* Owner)
        : TForm(Owner, NextFailure == TFailure::InDesignData ? kBadDesign : kDesign) {
        // Throwing after the base TForm is built checks that the partly made window is taken down.
        if (NextFailure == TFailure::InConstructor) throw Exception("the form cannot be made");
        Publish("Button1", Button1);
        PublishEvent("FormCreate", [](TObject*) {
            if (NextFailure == TFailure::InOnCreate) throw Exception("the form's start failed");
        });
    }
};

// Each test has an application object of its own: a failed start is for good.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        // Installs App as the global Application for this test and keeps the previous one, which
        // TearDown puts back.
        Saved = std::exchange(Application, &App);
        App.SetTitle("Sondrel");
    }
    void TearDown() override {
        Application = Saved;
        NextFailure = TFailure::None;
    }

    TApplication App;
    TApplication* Saved = nullptr;
    TBrokenForm* Form = nullptr;
};

TEST_F(StartUp, AFormThatCannotBeMadeIsShownNeverAndTheProgramFails) {
    const struct {
        TFailure failure;
        const char* message;
    } cases[] = {
        {TFailure::InConstructor, "the form cannot be made"},
        {TFailure::InDesignData, "design data: unknown class TNoSuchClass"},
        {TFailure::InOnCreate, "the form's start failed"},  // the window and its button exist by then
    };
    for (const auto& c : cases) {
        fake::Reset();
        // A fresh application for each case, since a failed start ends an application for good.
        TApplication app;
        Application = &app;
        app.SetTitle("Sondrel");
        NextFailure = c.failure;
        // CreateForm is expected to catch the failure, leave Form null and show the message in a
        // box titled with the application's title.
        app.CreateForm(Form);
        EXPECT_EQ(Form, nullptr) << c.message;
        EXPECT_EQ(app.MainForm(), nullptr) << c.message;
        EXPECT_EQ(fake::WindowsAlive(), 0) << c.message << ": what was made of the window is gone";
        ASSERT_EQ(fake::ErrorBoxes().size(), 1u) << c.message;
        EXPECT_EQ(fake::ErrorBoxes()[0].Title, "Sondrel");
        EXPECT_EQ(fake::ErrorBoxes()[0].Message, c.message);
        // Run after a failed start shows no window and ends with exit code 1.
        app.Run();
        EXPECT_EQ(fake::WindowsShown(), 0) << c.message;
        EXPECT_EQ(app.ExitCode(), 1) << c.message;
    }
}

TEST_F(StartUp, AFormMadeWholeRunsAndTheProgramSucceeds) {
    App.CreateForm(Form);
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(App.MainForm(), Form);
    App.Run();
    EXPECT_EQ(fake::WindowsShown(), 1);
    EXPECT_EQ(App.ExitCode(), 0);
    EXPECT_TRUE(fake::ErrorBoxes().empty());
    // Deleting the form takes its window with it, leaving none alive.
    delete Form;
    EXPECT_EQ(fake::WindowsAlive(), 0);
}

TEST_F(StartUp, AFailureWithNoBoxToShowItGoesToStandardError) {
    NextFailure = TFailure::InOnCreate;
    // With the error box made to fail, the message goes to standard error as the title, a colon
    // and the message.
    fake::FailNextErrorBox();
    ::testing::internal::CaptureStderr();
    App.CreateForm(Form);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Sondrel: the form's start failed\n");
    EXPECT_TRUE(fake::ErrorBoxes().empty());
    EXPECT_EQ(App.ExitCode(), 1);
}

}  // namespace
}  // namespace sondrel::test
