// The test programs' main: GoogleTest, where a model that cannot be read fails the test that
// asked for it (a scene drawn without its models would otherwise pass unseen). Tests that expect
// such an error capture the log (LogCapture), which takes the lines away from this check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "platform/core/log.h"

namespace {

const char* LevelName(bb::LogLevel level) {
    switch (level) {
        case bb::LogLevel::Debug:
            return "debug";
        case bb::LogLevel::Info:
            return "info";
        case bb::LogLevel::Warning:
            return "warning";
        case bb::LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bb::Log::SetSink([](const bb::LogLine& line) {
        // As the default sink prints them (debug lines are dropped there too).
        if (line.level != bb::LogLevel::Debug)
            std::fprintf(stderr, "[%s] %s\n", LevelName(line.level), line.text.c_str());
        constexpr std::string_view kModelError = "ModelRenderer: ";
        if (line.level == bb::LogLevel::Error && line.text.starts_with(kModelError))
            ADD_FAILURE() << "a model is missing: " << line.text.substr(kModelError.size());
    });
    return RUN_ALL_TESTS();
}
