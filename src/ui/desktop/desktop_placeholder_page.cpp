#include "ui/desktop/desktop_placeholder_page.h"

#include "ui/desktop/desktop_kit.h"
#include "ui/kit_label.h"

#include "services/session.h"
#include "services/wallet.h"

#include <QVBoxLayout>

DesktopPlaceholderPage::DesktopPlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 28, 36, 28);
    column->setSpacing(10);
    column->addWidget(DesktopKit::heading(title));
    KitLabel* line = DesktopKit::label(QStringLiteral("This page is coming in a later version."), 16, DesktopKit::MUTED);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addStretch(1);
}

void DesktopPlaceholderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The header's balance and the offers come from the wallet, which the
    // games page keeps fresh while it has no list of its own.
    if (!refreshes_wallet) return;
    Session* session = Session::instance();
    Wallet* wallet = Wallet::instance();
    if (!session || !wallet || !session->is_signed_in()) return;
    wallet->refresh();
    wallet->refresh_free_points();
}
