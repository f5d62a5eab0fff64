#include "app/Application.h"

namespace {

// Test programs never reach the build's translations server; a test that needs one starts its own and
// points the application at it.
[[maybe_unused]] const bool noTranslationsServer = [] {
    Application::setDefaultTranslationFilesUrl(QString());
    return true;
}();

}  // namespace
