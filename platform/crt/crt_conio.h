// Console key input of the MSVC run-time (conio.h). Keys come from the key source of the current
// context; without one (a windowed program has no console) _kbhit() answers 0 at once and
// _getch() answers a carriage return at once.
#pragma once

#include <memory>

namespace crt {

class KeySource {
public:
    virtual ~KeySource() = default;
    virtual bool keyPending() = 0;
    // The next key, waiting for one when none is pending (0 or 0xE0 precede extended keys).
    virtual int readKey() = 0;
};

void setKeySource(std::shared_ptr<KeySource> source);
std::shared_ptr<KeySource> keySource();

}  // namespace crt

int _kbhit();
int _getch();
int _getche();
int _ungetch(int c);
