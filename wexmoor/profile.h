// The ini file "Wexmoor.ini": finding it, reading keys of a current section (fields, quoting and the
// backquote escape), and the ordered list of device sections.
#pragma once

#include <cstdint>

#define INI_NAME "Wexmoor.ini"
#define INI_HEADER "Wexmoor"
#define INI_MAGIC 0x5400
#define INI_LINE_MAX 128  // a line holds at most 127 characters; longer lines are read in pieces
#define INI_VALUE_MAX 128
#define INI_DEFAULT_FIRMWARE_FILES "*.{bin,dfi,frm,fmr,fls,hex,i,image,img,lif,ro,trb}"

// How a value is read: raw keeps every backquote for a later pattern match; processed removes a
// backquote and takes the character after it literally.
#define PROF_PROCESSED 0
#define PROF_RAW 1

// One device section, in the order of the devices%02d keys. The fields after `inquirystd` are
// filled by the ini checker.
struct devsection {
    devsection* next;
    int index;  // place in the list, from 0
    char name[INI_VALUE_MAX];
    char inquirystd[INI_VALUE_MAX];  // raw
    char description[INI_VALUE_MAX];
    char referencename[INI_VALUE_MAX];
    char algorithm[INI_VALUE_MAX];  // empty when missing or unknown
    char autofilename[INI_VALUE_MAX];
    char autofileversion[INI_VALUE_MAX];
};

extern devsection* devsections;  // built once by prof_preload
extern int devsection_count;

// Finds the ini file on first need (-i, else the current, the -p and the program's directory);
// fatal when it cannot be found exactly once.
void locate_ini();
const char* prof_path();
// The current section's name ("" when none).
const char* prof_current();
// Makes a section current (nullptr: none) and returns the previous one, to be given back later.
const char* prof_section(const char* name);

// The value of a key of the current section as written after "=" (leading blanks dropped), or the
// default when the file, the section or the key is missing; returns its length. Without a key:
// the section's key names, each ended by a zero byte.
int prof_getstring(const char* key, const char* def, char* buf, int size);
// The fields of a value: returns the count stored in `fields` (pointers into `buf`) and puts the
// count that did not fit into *notfit. A missing key has no field; an empty value one empty field.
int prof_getfields(int raw, const char* key, char** fields, int nfields, char* buf, int bufsize, int* notfit);
// The first field of a value (a string value), or the default; returns its length.
int prof_getfield(int raw, const char* key, const char* def, char* buf, int size);
// The first field as an integer; the default when missing, empty or malformed.
int32_t prof_getint(const char* key, int32_t def);
// Whether the current section has the key.
bool prof_haskey(const char* key);

// Checks the header section and builds the device-section list.
void prof_preload();
// With a log open, writes each device section's matching keys to the log.
void prof_dump_section();

// Forgets the file and the list (tests).
void profile_reset();
