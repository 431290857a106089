#pragma once

#include <QString>
#include <QStringList>

// Answers whose shape once made md4c, the blocks' cutter or a flush cost the window far more than
// what arrived: paragraphs of link and image lines (md4c reads them in time with the square of
// their lines), blocks that never close with blank lines inside, a line without spaces of a
// mebibyte, a mebibyte of short paragraphs. The tests and the benchmark read the same.
namespace CostlyAnswers {

// "images 16", "photos 64", "orders 256", "images cap", ... (lines of `![a](b)`, of
// `![Фото i](https://…/i.jpg)` and of order links, at 16, 64 and 256 KB and at the answer's cap,
// a paragraph after them), "fence", "pre", "comment" (128 KB that never close, blank lines
// inside), "no spaces" (a line of `*_` up to the cap), "paragraphs" (1 MB of short paragraphs).
QStringList names();
QString answer(const QString& name);

} // namespace CostlyAnswers
