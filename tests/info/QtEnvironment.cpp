// The application object that windows need, made once for all tests as the program makes it.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>

#include "platform/gui/Fonts.h"

namespace {

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setStyle(QStringLiteral("Windows"));
        platform::InstallFontSubstitutes();
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
