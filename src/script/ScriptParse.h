// The tokenizer and the number and colour parsers of the two script
// languages (batch script and vector script).
//
// Script lines are first normalised: comments cut, stray punctuation
// dropped, letters lower-cased, whitespace reduced. Double quotes protect
// a part of a line from all of this (file names keep their capitals and
// spaces) and from every split below: a separator inside quotes does not
// split.
#pragma once

#include "image/HdrImg.h"

#include <string>
#include <vector>

// Batch-script form: runs of whitespace become one space where one is
// needed to keep words apart (none after ",", ".", "=", "+", "-" nor before
// ",", "=" and a "." that is not followed by a letter, so "800 , 600"
// reads 800,600 but ".jpg" stays a word of its own), "#" outside quotes
// starts a comment, characters other
// than letters, digits, ",", ".", "=", "+", "-" and the double quote are
// dropped, letters are lower-cased when lowerCase is set. A quoted part
// (up to the next double quote, or the end of the line) is copied as it is.
std::string NormalizeLine(const std::string &line, bool lowerCase);
// Vector-script form: the same, except that no whitespace survives outside
// quotes (statements are written key=value).
std::string NormalizeStatement(const std::string &line);

// Field n (0-based) of text split at the separator outside double quotes,
// quotes kept; empty when missing.
std::string ScriptField(const std::string &text, int n, char separator);
// Number of fields of text split at the separator (0 for an empty text).
int ScriptFieldCount(const std::string &text, char separator);
// Field n of the line split at spaces; a leading or trailing double quote
// of the field is removed.
std::string Token(int n, const std::string &line);

// Field n of text is an optional sign and one or more decimal digits
// (within the 32-bit range): value := it, true. Otherwise value stays.
bool ParseInt(int32_t &value, int n, const std::string &text, char separator);
// As ParseInt with at most one "." that has digits on both sides; only
// four decimals count.
bool ParseFloat(float &value, int n, const std::string &text, char separator);
// "0" or "none": 0 (transparent black). Six or eight hexadecimal digits:
// the colour value itself, alpha FF put in front of six digits (so the
// digits read alpha, blue, green, red). Otherwise "red,green,blue[,alpha]"
// integers, alpha 255 by default, each taken as its low byte.
bool ParseColor(TColor32 &colour, const std::string &text);
// "1" or "true".
bool IsTrueWord(const std::string &text);

// The text lines of a script file (the script dialogs' Open, the command
// line); false when the file cannot be read.
bool ReadScriptFile(const std::string &name, std::vector<std::string> &lines);
// The script dialogs' Save: one line each, replacing the file only once it
// is wholly written. False with `error` saying why.
bool WriteScriptFile(const std::string &name, const std::vector<std::string> &lines, std::string &error);
