#include "monitor/LiveTile.h"

LiveTile::LiveTile(bool accent, QWidget* parent)
    : StatTile(QString(), QString(), accent, parent)
{ }

void LiveTile::setTexts(const QString& label, const QString& value)
{
    if (label != m_label) {
        m_label = label;
        setLabel(label);
    }
    if (value != m_value) {
        m_value = value;
        setValue(value);
    }
}
