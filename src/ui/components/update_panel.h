#pragma once

#include <QHash>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class KitPanel;

// The lobby's list of what can be updated: the pending app update and each
// game's new or refused content pack, with a download bar per game. Hidden
// while it has nothing to list; rollbacks and resets apply by themselves and
// are never listed. The phone edition asks the server for the games' packs
// each time a panel is made; the desktop edition never fetches packs, so
// there the panel lists the app update alone.
class UpdatePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double BYTES_PER_MB = 1048576.0;
    static constexpr int BUTTON_HEIGHT = 60;
    static constexpr int ROW_GAP = 10;
    static inline const QString UPDATE_APP = QStringLiteral("Update app");
    static inline const QString UPDATE_GAME = QStringLiteral("Update Game");
    static inline const QString UPDATING = QStringLiteral("Updating…");

    explicit UpdatePanel(QWidget* parent = nullptr);

    // Lists the rows again from the service's app update and offers.
    void rebuild();
    int row_count() const { return _rows; }

    static QString app_row_text(const QString& version_name, const QString& notes);
    static QString download_row_text(const QString& name, qint64 size);
    static QString invalid_row_text(const QString& name, const QString& error);

    // --- what tests read ---
    QPushButton* app_button() const { return _app_button; }
    QPushButton* game_button(const QString& code) const { return _game_buttons.value(code); }
    QProgressBar* bar(const QString& code) const { return _bars.value(code); }
    // Every text of the rows, top to bottom.
    QStringList texts() const;

    void on_progress(const QString& code, double fraction);

private:
    void _clear();
    QCoro::Task<> _apply(QString code);

    KitPanel* _box = nullptr;
    int _rows = 0;
    QPointer<QPushButton> _app_button;
    QHash<QString, QPointer<QPushButton>> _game_buttons;
    QHash<QString, QPointer<QProgressBar>> _bars;
    // Last percentage per game, kept across rebuilds while its download runs.
    QHash<QString, int> _percent;
};
