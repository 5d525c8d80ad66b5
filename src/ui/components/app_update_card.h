#pragma once

#include "services/updates.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class KitLabel;
class QProgressBar;
class QPushButton;

// The offer of a newer app build: what it is, its download progress and the
// buttons to fetch it or put it off. It follows the update service's app
// state and keeps its last status text between changes.
class AppUpdateCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double BYTES_PER_MB = 1048576.0;
    static inline const QString TITLE_REQUIRED = QStringLiteral("Update required");
    static inline const QString TITLE_AVAILABLE = QStringLiteral("Update available");
    static inline const QString UPDATE_NOW = QStringLiteral("Update Now");
    static inline const QString LATER = QStringLiteral("Later");
    static inline const QString CANCEL_DOWNLOAD = QStringLiteral("Cancel download");
    static inline const QString DOWNLOADING = QStringLiteral("Downloading…");
    static inline const QString KEPT = QStringLiteral("Your login, points and history are kept.");
    static inline const QString DOWNLOADING_UPDATE = QStringLiteral("Downloading the update…");
    static inline const QString CHECKING_FILE = QStringLiteral("Download complete. Checking the file…");

    explicit AppUpdateCard(bool is_mandatory = false, QWidget* parent = nullptr);

    bool mandatory() const { return _mandatory; }
    // "<app> <version> (<n> MB) is ready.", led by the unsupported notice when mandatory.
    static QString offer_text(const QJsonObject& latest, bool mandatory);
    // The text after a successful start: the setup on Windows, else the Android installer.
    static QString started_text(bool windows);

    // The update button: cancels a running download, else starts one.
    void press_update();
    void on_progress(double fraction);
    // Renders the service's app state.
    void render();
    void show_state(const Updates::AppState& state);

    KitLabel* title_label() const { return _title; }
    KitLabel* text_label() const { return _text; }
    KitLabel* notes_label() const { return _notes; }
    KitLabel* status_label() const { return _status; }
    QProgressBar* bar() const { return _bar; }
    QPushButton* update_button() const { return _update; }
    // Null on a mandatory card.
    QPushButton* later_button() const { return _later; }

signals:
    // "Later" put the offer off.
    void later();

private:
    QCoro::Task<> _start();
    void _set_status(const QString& text, bool warning);

    bool _mandatory;
    KitLabel* _title = nullptr;
    KitLabel* _text = nullptr;
    KitLabel* _notes = nullptr;
    QProgressBar* _bar = nullptr;
    KitLabel* _status = nullptr;
    QPushButton* _update = nullptr;
    QPushButton* _later = nullptr;
};
