#pragma once

// The brand mark: a rounded brand square holding a white open ring with a
// tail. Drawn in code so the logo, the window icon and the Windows icon
// resource are one picture at every size.

#include <QIcon>
#include <QRectF>

class QPainter;

namespace BrandMark {

void paint(QPainter &painter, const QRectF &area);
// The mark at the sizes desktops ask window icons for.
QIcon icon();

} // namespace BrandMark
