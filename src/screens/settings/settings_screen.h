#pragma once

#include "ui/portrait_screen.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class GlossButton;
class KitLabel;
class KitPanel;
class KitSwitch;
class QLineEdit;
class QPushButton;
class QSlider;

// The phone settings: sound, music, vibration, quality and motion
// preferences, the About card, and in developer builds the server address.
class SettingsScreen : public PortraitScreen {
    Q_OBJECT
public:
    static constexpr int SLIDER_STEPS = 20;  // 0..1 in steps of 0.05
    static inline const QString SERVER_SAVED = QStringLiteral("Server saved.");
    static inline const QString TESTING = QStringLiteral("Testing…");
    static inline const QString INSECURE_WARNING =
        QStringLiteral("Plain HTTP is for local testing only. Release builds require HTTPS.");
    static inline const QString QUALITY_HINT =
        QStringLiteral("Low: fewer particles, static lighting — best for 2 GB phones. High: all effects.");

    explicit SettingsScreen(QWidget* parent = nullptr);

    void on_back() override;

    bool from_login() const { return _from_login; }

    QCoro::Task<> _save_url();
    QCoro::Task<> _reset_url();
    QCoro::Task<> _test();
    void _set_quality(int level);

    // The parts tests and the screenshot tool look at.
    QPushButton* back_to_login = nullptr;
    QList<KitSwitch*> switches;
    QList<QSlider*> sliders;
    QList<GlossButton*> quality_buttons;
    KitPanel* server_card = nullptr;
    QLineEdit* url_field = nullptr;
    KitLabel* url_message = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* default_button = nullptr;
    QPushButton* test_button = nullptr;
    KitLabel* insecure_warning = nullptr;

    KitSwitch* switch_for(const QString& key) const;
    QSlider* slider_for(const QString& key) const;

private:
    KitSwitch* _toggle(const QString& caption, const QString& key, bool def);
    QWidget* _slider(const QString& caption, const QString& key, double def);
    KitPanel* _server_card();
    KitPanel* _about_card();
    // Signs out against the server in use before the address changes, so
    // the token never goes to the new address.
    QCoro::Task<> _sign_out_before_server_change();

    bool _from_login = false;
    bool _server_busy = false;
};
