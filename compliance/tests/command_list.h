// The 40 commands of a compliance suite, in the order of its class table: the class name's stem,
// the lower-case stem of the banner program and the validation files, and whether line 3 of the
// banner names generation 2 (the attribute commands). Every layer's class list and the tests'
// tables expand this one list: X(Stem, stem, vrk2).
#pragma once

#define VRK_COMMAND_LIST(X) \
    X(System, system, false)             \
    X(Servo, servo, false)               \
    X(Writeflmrk, writeflmrk, false)     \
    X(Writebuf, writebuf, false)         \
    X(Writeattrib, writeattrib, true)    \
    X(Write, write, false)               \
    X(Vscd, vscd, true)                  \
    X(Tur, tur, false)                   \
    X(Space, space, false)               \
    X(Setdevid, setdevid, false)         \
    X(Sense, sense, false)               \
    X(Senddiag, senddiag, false)         \
    X(Rewind, rewind, false)             \
    X(Reserve, reserve, false)           \
    X(Repluns, repluns, false)           \
    X(Repdevid, repdevid, false)         \
    X(Repdensity, repdensity, false)     \
    X(Release, release, false)           \
    X(Recdiag, recdiag, false)           \
    X(Readpos, readpos, false)           \
    X(Readbuf, readbuf, false)           \
    X(Readblk, readblk, false)           \
    X(Read, read, false)                 \
    X(Persisresout, persisresout, false) \
    X(Persisresin, persisresin, false)   \
    X(Modesense, modesense, false)       \
    X(Modesel, modesel, false)           \
    X(Logsense, logsense, false)         \
    X(Logsel, logsel, false)             \
    X(Locate, locate, false)             \
    X(Internal, internal, false)         \
    X(Inquiry, inquiry, false)           \
    X(Vscc, vscc, true)                  \
    X(Lockreel, lockreel, false)         \
    X(Readattrib, readattrib, true)      \
    X(Misc, misc, false)                 \
    X(Medrmv, medrmv, false)             \
    X(Load, load, false)                 \
    X(Glc, glc, false)                   \
    X(Erase, erase, false)
