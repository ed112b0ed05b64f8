// libpgf does not free what CPGFImage::Open and SetHeader allocated when a
// damaged file makes them throw. The leak is the library's; the leak checker
// of sanitizer builds is told to let it pass in this program only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpgf.so\n";
}
