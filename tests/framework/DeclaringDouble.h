#ifndef OBX_TESTS_FRAMEWORK_DECLARINGDOUBLE_H
#define OBX_TESTS_FRAMEWORK_DECLARINGDOUBLE_H
#include <list>
#include <string>
#include <utility>

/// The three help texts that "Test Declarations" gives "property", "width" and "type".
extern const char *declaringHelp[3];
/// The dependency list of a fresh "Test Declarations" instance, as the plug-in declared it.
std::list<std::pair<std::string, std::string>> declaringInstanceDependencies();
#endif
