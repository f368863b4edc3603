// Under the address sanitizer the window program checks no leaks at exit: the system
// libraries it runs on (D-Bus, and the audio and GL drivers that SDL loads and unloads)
// leave blocks behind that are not ours, and a driver unloaded by then cannot be named in
// a suppression. Memory errors are still caught; the program's own parts (mixer, fonts,
// input mapping) are leak-checked by the tests.
#if defined(__SANITIZE_ADDRESS__)
#define TA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TA_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TA_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif
