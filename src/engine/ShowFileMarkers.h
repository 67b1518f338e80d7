#pragma once

#include <QString>

// The fixed texts of a show file, shared by its reader and its writer.
namespace show_markers {

inline const QString kHeaderStart = QStringLiteral("Lanternworks Version");
inline const QString kLabels = QStringLiteral("<CHANNEL_LABELS>");
inline const QString kSubmasters = QStringLiteral("<SUBMASTERS>");
inline const QString kCues = QStringLiteral("<CUES>");

} // namespace show_markers
