// The watchdog of the compliance tests and the stand-ins for the tester card's linked commands.
//
// timeoutWatch is a one-shot watchdog: Start(ms, &flag) clears the flag and starts a short-lived
// thread that sets it to 1 once the time has run out; the caller goes on polling the drive and looks
// at the flag. The tests use it around immediate-mode commands (did the drive answer within
// 1,250 ms?) and the waits of `utilities` bound their polls with it:
//
//   watch->Start(1250, &flag);
//   rewind_tape(1);
//   while (... the rewind still runs ... && !timeoutWatch::IsSet(flag)) test_unit_ready();
//   watch->Cancel();
//   if (flag) ... the drive took too long ...
//
// Cancel (and the next Start, and the destructor) wakes the thread and waits until it has ended, so
// the flag is never written once Cancel has returned and the caller may then read it plainly or let
// it go. The wait runs on the platform clock (virtual time in tests).
#pragma once

#include "compliance/framework/zedaz_types.h"

class timeoutWatch {
public:
    timeoutWatch();
    // Cancels a running watch.
    virtual ~timeoutWatch();
    timeoutWatch(const timeoutWatch&) = delete;
    timeoutWatch& operator=(const timeoutWatch&) = delete;

    // Clears *expired, ends a watch still running and starts a new one of timeoutMs milliseconds.
    // When no thread can be started the flag is set at once, so that no poll waits for ever.
    void Start(ui32 timeoutMs, ui8* expired);
    // Ends the running watch without touching its flag again; an idle watch ignores it.
    void Cancel();
    bool IsRunning() const { return block_ != nullptr; }

    // Reads a flag that a running watch may be setting.
    static bool IsSet(const ui8& flag);

    struct ControlBlock;

private:
    ControlBlock* block_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Linked commands (FLAG and LINK bits set, a chain of CDBs in one selection) and bus messages are
// what a tester card sends and a pass-through cannot. Every operation of these stand-ins raises the
// user exception before it looks at its arguments, so the "flag & link bits" sub-tests that call
// them fail at that step unless the test's exclusion file skips them. The arguments are taken as
// the tests pass them (bytes, CDB and data buffers, LUN bits); only their number is fixed.

namespace zedaz {
// Raises the user exception: the pass-through sends no linked command.
[[noreturn]] void linkedCommandNotOffered();
}  // namespace zedaz

#define ZEDAZ_LINKED_OP(name, arity)                                       \
    template <class... Args>                                                \
    [[noreturn]] i16 name(Args&&...) {                                      \
        static_assert(sizeof...(Args) == (arity), #name " takes " #arity " arguments"); \
        zedaz::linkedCommandNotOffered();                                   \
    }

class linkedOpsA {
public:
    virtual ~linkedOpsA() = default;
    ZEDAZ_LINKED_OP(LinkedA1, 2)
    ZEDAZ_LINKED_OP(LinkedA2, 2)
    ZEDAZ_LINKED_OP(LinkedA3, 1)
    ZEDAZ_LINKED_OP(LinkedA4, 1)   // a message byte: IDENTIFY 0x80 | LUN, or BUS DEVICE RESET 0x0C
    ZEDAZ_LINKED_OP(LinkedA5, 2)
    ZEDAZ_LINKED_OP(LinkedA6, 6)   // the six bytes of a CDB-6
    ZEDAZ_LINKED_OP(LinkedA7, 10)  // CDB-10
    ZEDAZ_LINKED_OP(LinkedA8, 12)  // CDB-12
    ZEDAZ_LINKED_OP(LinkedA9, 16)  // CDB-16
    ZEDAZ_LINKED_OP(LinkedA10, 1)
    ZEDAZ_LINKED_OP(LinkedA11, 5)
};

// Operations 1 and 2: (byte, flag, link, CDB buffer, LUN bits, length, data buffer); 3 and 4: three
// words; 5: (byte, flag, link, LUN bits, buffer).
#define ZEDAZ_LINKED_CLASS(cls, p)       \
    class cls {                          \
    public:                              \
        virtual ~cls() = default;        \
        ZEDAZ_LINKED_OP(p##1, 7)         \
        ZEDAZ_LINKED_OP(p##2, 7)         \
        ZEDAZ_LINKED_OP(p##3, 3)         \
        ZEDAZ_LINKED_OP(p##4, 3)         \
        ZEDAZ_LINKED_OP(p##5, 5)         \
    };

ZEDAZ_LINKED_CLASS(linkedOpsB, LinkedB)
ZEDAZ_LINKED_CLASS(linkedOpsC, LinkedC)
ZEDAZ_LINKED_CLASS(linkedOpsD, LinkedD)
ZEDAZ_LINKED_CLASS(linkedOpsE, LinkedE)

#undef ZEDAZ_LINKED_CLASS
#undef ZEDAZ_LINKED_OP
