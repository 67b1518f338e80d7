#pragma once

#include <QImage>
#include <QString>

namespace qr_code {

// The text as a QR code (medium error correction), `scale` pixels a module, with the quiet zone of
// four modules around it that readers need. A null image when the text cannot be encoded.
QImage image(const QString& text, int scale = 4);

} // namespace qr_code
