// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/heldiconstyle.h"

#include <QMenuBar>
#include <QToolButton>

namespace vorundel {

HeldIconStyle::HeldIconStyle()
    : QProxyStyle(nullptr) // the style the application would have had
{
}

QIcon HeldIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (held_ && (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton))
        return {};
    return QProxyStyle::standardIcon(icon, option, widget);
}

void HeldIconStyle::release(QMenuBar* bar)
{
    held_ = false;
    if (!bar)
        return;
    // The bar's own overflow button, which took its icon when the bar was made.
    for (QToolButton* button : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->setIcon(standardIcon(SP_ToolBarHorizontalExtensionButton, nullptr, bar));
}

} // namespace vorundel
