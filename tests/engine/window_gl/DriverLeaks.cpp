// Mesa's software driver keeps the error text of a fragment program that did
// not compile in a string it never frees. The leak is the driver's; the leak
// checker of sanitizer builds is told to let it pass in this program only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}
