// The verb handlers of the device, update and checker verbs. Each takes the verb's argument count
// and vector (after option parsing) and returns the exit code.
#pragma once

int autoupdate(int argc, char** argv);
int autosim(int argc, char** argv);
int autock(int argc, char** argv);
int update(int argc, char** argv);
int updatesim(int argc, char** argv);
int list(int argc, char** argv);
int listsim(int argc, char** argv);
int status(int argc, char** argv);
int statussim(int argc, char** argv);
int scan(int argc, char** argv);
int inquiry(int argc, char** argv);
int updatealg_list(int argc, char** argv);
int updatealg_attr(int argc, char** argv);
int msgck(int argc, char** argv);
int inick(int argc, char** argv);
