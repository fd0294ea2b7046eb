#pragma once

#include <QFont>

// The program's own font: "ＭＳ Ｐゴシック", or IPAPGothic where it is not installed, at 12 px.
QFont windowFont();
