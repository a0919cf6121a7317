#pragma once

#include <QString>

// The text's words in lower case, joined by single spaces, the very first
// letter in upper case. Words break where a lower-case letter or a digit meets
// an upper-case letter, before the last capital of a run of capitals that goes
// on in lower case ("HTMLPage" -> "html page"), and at every run of characters
// other than Latin letters, digits and the apostrophe, which is dropped.
QString sentenceCase(const QString &text);
