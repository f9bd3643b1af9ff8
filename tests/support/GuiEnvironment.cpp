// The application object for window tests, made as the program makes it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Application.h"
#include "platform/gui/Fonts.h"

namespace {

// googletest calls SetUp before the first test and TearDown after the last, so the window tests
// share one application object.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        application_ = std::make_unique<platform::Application>(argc_, argv_);
        application_->SetTitle("Rovalt Editor Starter");
        platform::InstallFontSubstitutes();
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<platform::Application> application_;
};

// Registers during static initialisation, before the tests run; googletest owns and deletes the
// object.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
