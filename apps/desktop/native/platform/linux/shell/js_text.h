// The text of a string that the page posts to the shell, read out of its
// JavaScript value whole, so that the command bridge compares what was sent.
#pragma once

#include <jsc/jsc.h>

#include <string>

namespace zunda::platform {

// The object's string property as UTF-8: a NUL inside it is part of the text,
// and a surrogate standing alone reads as U+FFFD with what follows it kept.
// Empty when the property is missing or not a string.
std::string property_string(JSCValue* object, const char* name);

}  // namespace zunda::platform
