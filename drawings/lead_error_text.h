#pragma once
// The text users see for an imaging status code (1 success, 0 and negative
// failures; see platform/imaging/imaging_types.h). The same code gives the
// same text everywhere; a code not in the table gives "Unknown error".
//
// Example: GetLEADErrorMsg(-9) == "File Format Error"
#include <QString>

QString GetLEADErrorMsg(int code);
