#pragma once

#include "ui/screen_base.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class KitLabel;
class QPushButton;

// The desktop edition's spine: a 64 px header (emblem, name, six page tabs,
// balance, player, Logout) over a host showing one page. The games page is
// made once and kept, hidden or shown, for the shell's life; every other
// page is made on each visit and freed when left.
class DesktopShell : public ScreenBase {
    Q_OBJECT
public:
    static inline const QList<QPair<QString, QString>> PAGES{
        {"lobby", "Games"},      {"wallet", "Wallet"},     {"history", "History"},
        {"gullak", "Gullak"},    {"settings", "Settings"}, {"profile", "Profile"},
    };
    static constexpr int SHOWN_NAME_MAX = 18;
    static constexpr int TAB_MIN_H = 50;

    using PageFactory = std::function<QWidget*()>;
    // The page made for a key (tests and tools stand pages in).
    static PageFactory page_factory(const QString& key);
    static void set_page_factory(const QString& key, PageFactory factory);
    static void reset_page_factories();

    explicit DesktopShell(QWidget* parent = nullptr);

    Q_INVOKABLE void show_page(const QString& key, const QVariantMap& with_params = {});
    void on_back() override;

    QString page;
    QWidget* current_page() const { return _current; }
    QWidget* games() const { return _games; }

    // "1,234.56 pts", "1,000 pts", "…" while unknown.
    static QString balance_text(qint64 cents);
    // Names longer than 18 characters show 17 and an ellipsis.
    static QString short_name(const QString& name);

    QPushButton* tab(const QString& key) const { return _tabs.value(key); }
    KitLabel* balance_label() const { return _balance; }
    KitLabel* name_label() const { return _name; }
    QPushButton* logout_button() const { return _logout; }
    QWidget* host() const { return _host; }

private:
    QWidget* _header();
    void _style_tabs();

    QWidget* _host = nullptr;
    QPointer<QWidget> _current;
    QPointer<QWidget> _games;
    QHash<QString, QPushButton*> _tabs;
    KitLabel* _balance = nullptr;
    KitLabel* _name = nullptr;
    QPushButton* _logout = nullptr;
};
