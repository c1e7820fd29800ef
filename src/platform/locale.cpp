#include "platform/locale.h"

#include <QLocale>

namespace tellurin {

NumberSettings userNumberSettings() {
    const QLocale locale = QLocale::system();
    NumberSettings ns;
    ns.decimal = locale.decimalPoint().toStdString();
    ns.grouping = locale.groupSeparator().toStdString();
    if (ns.decimal.empty())
        ns.decimal = ".";
    if (ns.grouping == ns.decimal)
        ns.grouping.clear();
    return ns;
}

} // namespace tellurin
