#pragma once

// The application icon: the SVG drawing and its PNG
// renderings at 16, 24, 32, 48 and 256 pixels, compiled in from
// resources/varnel.qrc.

#include <QIcon>

namespace varnel::res {

// Registers the compiled-in resources (idempotent; also called by AppIcon).
void InitResources();

// Qt resource paths of the icon files.
inline constexpr const char* kIconSvgPath = ":/icons/varnel.svg";

QIcon AppIcon();

}  // namespace varnel::res
