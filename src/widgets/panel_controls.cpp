#include "widgets/panel_controls.h"

#include "widgets/date_picker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quvela::widgets {
namespace {

QString designText(const char *text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QLabel *panelLabel(const char *name, const char *text, int left, int top, QWidget *parent)
{
    auto *label = new QLabel(designText(text), parent);
    if (name)
        label->setObjectName(QString::fromUtf8(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit *panelBox(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(geometry);
    return edit;
}

QPushButton *panelButton(const char *name, const char *text, const QRect &geometry, const char *hint,
                         QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(geometry);
    if (hint)
        b->setToolTip(designText(hint));
    return b;
}

QDateEdit *printDateBox(const QRect &geometry, QWidget *parent)
{
    auto *date = new DatePicker(parent);
    date->setObjectName(QStringLiteral("dtPrint"));
    date->setGeometry(geometry);
    date->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    // The pixel sizes were made for a narrower face: a date such as 2010年12月28日 would
    // run into the drop-down arrow. The box grows to the right, into the gap before the
    // next label, as far as its longest date needs.
    // A few pixels more keep the last character off the arrow's edge.
    const int needed = date->sizeHint().width() + 4;
    if (needed > geometry.width())
        date->resize(needed, geometry.height());
    return date;
}

void setTabChain(std::initializer_list<QWidget *> order)
{
    for (auto it = order.begin(); it != order.end() && it + 1 != order.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}

} // namespace quvela::widgets
