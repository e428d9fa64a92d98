#pragma once
// The plain number forms the digitizer writes in point lines ("-12",
// "3.125"), read without building strings. Each returns false for anything
// else, which the caller leaves to the general conversion.
#include <QChar>
#include <QStringView>

// A decimal integer of at most 9 digits with an optional leading '-'.
bool FastInt(QStringView s, int& v);
// A decimal number with an optional leading '-' and at most one separator Sep
// between digits; the correctly rounded double (as std::from_chars gives).
bool FastCoord(QStringView s, QChar sep, double& v);
