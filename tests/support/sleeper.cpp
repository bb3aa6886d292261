// A program that does nothing for a while (its first argument, in seconds;
// a minute without one): tests copy it into a game's folder and start it, to
// stand for the game running.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
#ifdef _WIN32
    Sleep(static_cast<DWORD>(seconds) * 1000);
#else
    for (long left = seconds; left > 0;) {
        left = static_cast<long>(::sleep(static_cast<unsigned>(left)));
    }
#endif
    return 0;
}
