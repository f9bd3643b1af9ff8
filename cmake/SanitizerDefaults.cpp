// Linked into every program of a sanitizer build. LeakSanitizer reads these suppressions: a leak
// inside a system library (D-Bus, which Qt's platform integration opens) is not ours to free.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the one LeakSanitizer looks up.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
