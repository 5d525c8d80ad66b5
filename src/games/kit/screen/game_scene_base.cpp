/*
 * Runs a game screen from its first show to its exit and ties its round loop, bet pipeline, gullak
 * follower and fairness panel to it. The last three see the screen only through Parts, which
 * answers their questions and forwards their reports to the screen's hooks, while the loop gets
 * the screen itself. The first show opens the ledger, builds the interface and then starts
 * _bootstrap, which polls for the round before it reconciles bets. They share the _closed flag,
 * which is set on leaving, on denied access, on exit or for a slug without a ledger file, and
 * which nothing here clears again.
 */
#include "games/kit/screen/game_scene_base.h"

#include "core/fair_verifier.h"
#include "games/kit/screen/result_reveal.h"
#include "services/app_config.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/modal.h"

#include <QGuiApplication>
#include <QShowEvent>

// Every coroutine here holds a QPointer to the screen and returns as soon as
// it finds the screen gone after a wait.

namespace {

const QString SOUND_COUNTDOWN = QStringLiteral("countdown");

}  // namespace

// The screen as its parts see it: what they ask of it, and their reports
// turned into the screen's hooks.
class GameSceneBase::Parts final : public BetPipeline::Host, public GullakFollower::Host, public FairnessPanel::Host {
public:
    // Runs while the screen is still being constructed, so it may store the reference but must not
    // use it.
    explicit Parts(GameSceneBase& scene) : _s(scene) {}

    QString slug() const override { return _s.slug; }
    bool closed() const override { return _s._closed; }
    bool live() const override { return _s._live(); }
    qint64 ticks() const override { return _s.clock.ticks(); }
    // -1 tells the caller that the server's time is not known yet.
    qint64 server_now_ms() const override { return _s.clock.is_synced() ? _s.clock.now_ms() : -1; }

    const RoundRecord& current_round() const override { return _s.round; }
    bool accepts_bets() const override { return _s.accepts_bets(); }
    bool round_known() const override { return _s._loop.polled_ok(); }
    bool has_result(const QString& round_uuid) const override { return _s._loop.has_result(round_uuid); }
    BetSlip* slip() const override { return _s.slip.data(); }
    BetLedger* ledger() const override { return _s.ledger.get(); }
    void expect_result(const QString& round_uuid) override { _s._loop.expect_result(round_uuid); }
    void access_denied(const QString& message) override { _s._access_denied(message); }
    void settled(const SettlementSummary& summary) override { _s._on_settled(summary); }
    void settlement_pending_changed() override { _s._on_settlement_pending_changed(); }
    void round_settled(const QString&) override { _s._gullak.check_reward(); }
    void bets_restored() override { _s._toast(BETS_RESTORED_MESSAGE); }

    void gullak_status(const QJsonObject& status) override { _s._on_gullak_status(status); }
    void gullak_reward(const QJsonObject& payload) override { _s._on_gullak_reward(payload); }

    QWidget* dialog_parent() override { return &_s; }
    FairnessCheck verify_fairness(const FairnessRecord& f) override { return _s.verify_fairness(f); }
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override { return _s.fairness_rows(f); }
    QString outcome_name(const QString& code) override { return _s.outcome_name(code); }
    qint64 round_number_of(const QString& round_uuid) override { return _s.round_number_of(round_uuid); }

private:
    GameSceneBase& _s;
};

// Members are built in the order the class declares them, so _parts must be declared before the
// three that receive it.
GameSceneBase::GameSceneBase(const QString& game_slug, QWidget* parent)
    : ScreenBase(parent),
      _parts(std::make_unique<Parts>(*this)),
      _loop(*this),
      _pipeline(*_parts),
      _gullak(*_parts),
      _fairness(*_parts),
      slug(game_slug) {}

GameSceneBase::~GameSceneBase() {
    // The dialog goes with the screen; its end must not lead anywhere then.
    if (_access_dialog) disconnect(_access_dialog, nullptr, this, nullptr);
    // Only the base's own step can run here; the subclass is already gone.
    if (_in_tree) GameSceneBase::_exit_tree();
}

// ---------------------------------------------------------------------------
// Lifecycle

void GameSceneBase::showEvent(QShowEvent* event) {
    ScreenBase::showEvent(event);
    // Called on every show; ready itself lets only the first one through.
    ready();
}

void GameSceneBase::ready() {
    if (_ready) return;
    _ready = true;
    _in_tree = true;

    const QString routed = _route_param(QStringLiteral("slug"));
    // A slug from the route replaces the constructor's, and must do so before the ledger's file
    // name is derived from it.
    if (!routed.isEmpty()) slug = routed;

    const QString file_name = BetLedger::file_name_for(slug);
    AppConfig* config = AppConfig::instance();
    if (file_name.isEmpty() || !config) {
        // Not a catalog code: nothing may be sent or stored for it.
        ledger = std::make_unique<BetLedger>();
        // The ledger object still exists in this case, because the lines below use it without a
        // check.
        _closed = true;
    } else {
        ledger = std::make_unique<BetLedger>(config->data_path(file_name));
    }
    // Old unclear bets are written off by reconciliation, once the server
    // has been asked about them.
    ledger->prune();

    // Connected only after the pruning, so changes made there do not reach the hook before the
    // interface exists.
    connect(ledger.get(), &BetLedger::changed, this, [this]() { _on_ledger_changed(); });
    connect(&timer, &RoundTimer::closed, this, [this](const QString&) { _play(SOUND_COUNTDOWN); });
    connect(&timer, &RoundTimer::countdown, this, [this](const QString&, int seconds) { _on_countdown(seconds); });
    // An ended round is not finished for the screen: the loop is told to look out for its result.
    connect(&timer, &RoundTimer::ended, this, [this](const QString& uuid) { _loop.expect_result(uuid); });

    // Comes after the slug and the ledger are set, which the subclass may read here, and before
    // the frame signal is connected, so no frame reaches a screen without its widgets.
    _build_game_ui();

    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, [this]() { _loop.on_frame(); });
    // Back from the background (not a mere focus change on the desktop).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool was_away = _app_state == Qt::ApplicationSuspended || _app_state == Qt::ApplicationHidden;
        _app_state = state;
        if (state == Qt::ApplicationActive && was_away) app_resumed();
    });
    _ambience(true);

    // Deferred through the clock so that the network work starts outside the show event; without a
    // clock it does not start at all.
    if (Clock* c = Clock::instance()) c->call_after(0, this, [this]() { _bootstrap(); });
}

void GameSceneBase::_exit_tree() {
    // Set first, so a part that asks during the steps below already finds the screen closed.
    _closed = true;
    // Tells the destructor that this step has been done and must not run again.
    _in_tree = false;
    _loop.stop_poll_timer();
    _ambience(false);
    if (Clock* c = Clock::instance()) disconnect(c, &Clock::frame, this, nullptr);
}

void GameSceneBase::app_resumed() {
    if (!_ready) return;
    // Time may have drifted while the app was away, so the old synchronisation is dropped before
    // the poll; server_now_ms gives -1 while the new clock is not synchronised.
    clock = ServerClock();
    _refresh_wallet_soon();
    _loop.poll_now();
    _pipeline.reconcile();
}

QCoro::Task<> GameSceneBase::_bootstrap() {
    QPointer<GameSceneBase> self(this);
    // The screen may have been left between the scheduling of this call and its start.
    if (!_live()) co_return;
    _refresh_wallet_soon();
    // Awaited, unlike the calls at the end, because those need the round this poll brings.
    co_await _loop.poll_tick();
    if (!self || !_live()) co_return;
    // Let one frame compute the phase of the round just learned, so the
    // reconciliation below knows whether bets are accepted.
    if (Clock* c = Clock::instance()) {
        co_await c->next_frame();
        if (!self || !_live()) co_return;
    }
    _loop.refresh_results();
    _gullak.refresh_status();
    _pipeline.reconcile();
}

bool GameSceneBase::accepts_bets() const {
    // The phase alone is not enough: a lost connection refuses bets even while the round is open.
    return connection_ok && !round.is_empty() && RoundPhase::accepts_bets(phase);
}

void GameSceneBase::leave() {
    // Closed before the navigation, so nothing new starts while the lobby is opening.
    _closed = true;
    _loop.stop_poll_timer();
    _go_lobby();
}

// ---------------------------------------------------------------------------
// Access, bets and fairness

void GameSceneBase::_access_denied(const QString& message) {
    // Several requests can be refused at about the same time; only the first opens a dialog.
    if (_access_denied_shown) return;
    _access_denied_shown = true;
    _closed = true;
    _loop.stop_poll_timer();
    const QString text = message.isEmpty() ? PlayerAccessMessage::DEFAULT : message;
    _access_dialog = Modal::show_message(this, GAME_UNAVAILABLE_TITLE, text);
    // The screen stays, closed, until the player dismisses the dialog, and only then goes to the
    // lobby.
    connect(_access_dialog, &Modal::closed, this, [this]() { _go_lobby(); });
}

// The list is taken by value and moved on, so the caller's own list need not outlive the wait.
QCoro::Task<SubmitSummary> GameSceneBase::submit_bets(QList<BetOrder> entries) {
    return _pipeline.submit_bets(std::move(entries));
}

QCoro::Task<FairnessRecord> GameSceneBase::fetch_fairness(QString round_uuid) {
    return _fairness.fetch(std::move(round_uuid));
}

FairnessCheck GameSceneBase::verify_fairness(const FairnessRecord& f) { return FairVerifier::verify(f); }

QList<QPair<QString, QString>> GameSceneBase::fairness_rows(const FairnessRecord&) { return {}; }

QString GameSceneBase::outcome_name(const QString& code) const {
    const GameModule* module = GameRegistry::find(slug);
    // Falls back step by step: without a module, without a label function or with an empty label,
    // the raw code is shown.
    const QString name = module && module->result_label ? module->result_label(code) : QString();
    return name.isEmpty() ? code : name;
}

qint64 GameSceneBase::round_number_of(const QString& round_uuid) const {
    // 0 means unknown, here and at the end.
    if (round_uuid.isEmpty()) return 0;
    // The rounds at hand are searched first, then the stored results, so a round gets its number
    // even before it has a result.
    for (const RoundRecord* r : {&round, &previous_round, &next_round})
        if (!r->is_empty() && r->uuid == round_uuid) return r->round_number;
    const auto it = _results_by_round.constFind(round_uuid);
    return it != _results_by_round.cend() ? it->round_number : 0;
}

// ---------------------------------------------------------------------------
// Doors to other services

QString GameSceneBase::_route_param(const QString& name) const {
    const Router* router = Router::instance();
    // A missing router and a missing parameter both give an empty string, which ready takes as no
    // slug in the route.
    return router ? router->params.value(name).toString() : QString();
}

void GameSceneBase::_go_lobby() {
    Router* router = Router::instance();
    // Like the other doors here, this does nothing when its service does not exist, so callers
    // need no check.
    if (!router) return;
    const QString lobby = QStringLiteral("lobby");
    router->go(lobby);
}

void GameSceneBase::_toast(const QString& text) {
    if (Router* router = Router::instance()) router->toast(text);
}

void GameSceneBase::_play(const QString& sound) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(sound);
}

void GameSceneBase::_ambience(bool on) {
    Sfx* sfx = Sfx::instance();
    if (!sfx) return;
    if (on) sfx->start_ambience();
    else sfx->stop_ambience();
}

void GameSceneBase::_refresh_wallet_soon() {
    if (Wallet* wallet = Wallet::instance()) wallet->refresh();
}
