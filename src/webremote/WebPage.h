#pragma once

#include <QString>

namespace web_page {

// The resource folder of the page the web remote serves (index.html, style.css, app.js).
QString folder();

} // namespace web_page
