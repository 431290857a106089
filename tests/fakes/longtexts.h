#pragma once

#include "fakeownerdata.h"

#include <QString>

// The same business with every text a person reads 80 characters long: names of points, halls,
// tables, staff, guests, goods and units, comments, reasons, phone numbers and addresses, for
// what the screens show of a server that sends long texts. A person's first name and surname
// together make the 80 characters. Numbers, times, ids and keys stay as they were, so the
// figures, links and filters stay those of the business.
namespace LongTexts {

inline constexpr int kLength = 80;

// `text` followed by words of filler up to `length` characters; an empty text stays empty.
QString stretched(const QString& text, int length = kLength);
FakeOwnerData of(FakeOwnerData data);

} // namespace LongTexts
