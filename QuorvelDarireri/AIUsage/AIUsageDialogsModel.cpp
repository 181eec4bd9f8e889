// The AI usage page's dialogs: opening them with their drafts, the unsaved-changes question, the manual quota
// reading and the alert rule.
#include "QuorvelDarireri/AIUsage/AIUsageDialogsModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <QPointer>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kNotANumber = "请输入 0–100 的数字，未知的窗口请留空。";
constexpr const char *kNoteTooLong = "记录备注最多 200 个字符。";
constexpr const char *kNotAnInteger = "请输入 1–99% 之间的整数阈值。";
// Counted in characters by Text::characterCount, not in bytes: a note of 200 characters passes and
// one of 201 is refused.
constexpr std::size_t kMaximumNoteCharacters = 200;

// Compares against ASCII digits only, so the result does not depend on the locale and a negative
// char, as in UTF-8 text, is simply no digit.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Spaces and tabs gone at both ends; line breaks stay, so a pasted line break makes the text unreadable.
std::string_view trimmedOfBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

/// A decimal number in the C locale: optional sign, digits with an optional point and fraction, optional exponent.
/// No grouping, no "%", no "inf" or "nan". A number too large for a double reads as infinity, which the window
/// then refuses as out of range.
std::optional<double> decimalNumber(std::string_view text)
{
    // The grammar is checked by hand before std::from_chars runs, because from_chars would accept
    // "inf" and "nan" and would stop quietly at the "%" of "50%".
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    // Either 0 or 1. from_chars takes no leading "+", so parsing starts behind the sign and the
    // return line puts a minus back.
    const std::size_t mantissaStart = at;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // ".", "-" and an empty text are not.
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        std::size_t exponentDigits = 0;
        while (at < text.size() && isDigit(text[at]))
            ++at, ++exponentDigits;
        // An "e" needs digits behind it: from_chars alone would read "5e" as 5 and leave the "e"
        // over.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    double value = 0;
    const char *first = text.data() + mantissaStart;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity; too small to represent is as good as zero.
        const bool large =
            text.find_first_of("eE") != std::string_view::npos && text[text.find_first_of("eE") + 1] != '-';
        value = large ? std::numeric_limits<double>::infinity() : 0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // For "-5" the mantissa starts at 1 behind a "-", giving -5; for "+5" it also starts at 1, but
    // the sign test fails and 5 is returned.
    return mantissaStart == 1 && text[0] == '-' ? -value : value;
}

/// A whole base-10 number: one optional "+" or "-" and digits only, within 64 bits. "+-5" has two signs and is no
/// number.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    // from_chars reads a "-" of its own but no "+": a plus is dropped, and the sign it stood for is the only one.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    const std::size_t firstDigit = !plus && !text.empty() && text.front() == '-' ? 1 : 0;
    // Refuses an empty text and a lone sign: "-" has size 1 and firstDigit 1, and "+" is empty
    // once the plus is dropped.
    if (text.size() == firstDigit)
        return std::nullopt;
    for (std::size_t i = firstDigit; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone do not make the number fit: 9223372036854775808 is one above the 64-bit
    // maximum, gives an out-of-range error and so reads as none.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// The window of one percent text: none for an empty text; throws the message of an unreadable text or the
/// window's own range message.
std::optional<AIQuotaWindow> manualWindow(const std::string &text, std::int64_t minutes, std::optional<Date> reset)
{
    const std::string_view trimmed = trimmedOfBlanks(text);
    if (trimmed.empty())
        return std::nullopt;
    // Blanks alone were already taken as an unknown window, so only text that holds something else
    // can be refused here. The range is left to AIQuotaWindow::make.
    const auto percent = decimalNumber(trimmed);
    if (!percent)
        throw AIUsageError::invalid(kNotANumber);
    return AIQuotaWindow::make(*percent, minutes, reset);
}

// Fills the alert fields and also formats the baseline they are compared with. Both uses must give
// the same text, or an untouched dialog would count as changed.
std::string decimalText(std::int64_t value)
{
    return std::to_string(value);
}

} // namespace

AIUsageDialogsModel::AIUsageDialogsModel(AIUsageModel &owner, AIUsageSession &session, AIManualQuotaDraft manualDraft)
    : m_owner(owner), m_session(session), m_manualDraft(std::move(manualDraft))
{
}

// ----- dialogs -----

void AIUsageDialogsModel::presentDialog(const AIUsageDialog &dialog, std::optional<AIProvider> provider)
{
    m_session.errorMessage.reset();
    if (dialog.kind == AIUsageDialog::Kind::manual) {
        // The provider is the caller's, else the one selected on the page, else codex. A new draft
        // replaces whatever an earlier manual dialog left behind.
        m_manualDraft = AIManualQuotaDraft::make(
            m_session.now(), provider.value_or(m_owner.navigation().selectedProvider().value_or(AIProvider::codex)));
        // Draft and baseline start equal, so the dialog counts as unsaved only after an edit.
        m_manualBaseline = m_manualDraft;
    } else if (dialog.kind == AIUsageDialog::Kind::alert) {
        m_alertBaseline = m_owner.quotas().alertRule();
        m_alertEnabled = m_alertBaseline.enabled;
        m_alertWarningText = decimalText(m_alertBaseline.warningPercent);
        m_alertCriticalText = decimalText(m_alertBaseline.criticalPercent);
    }
    // A discard question left from an earlier dialog must not show over the new one.
    m_session.confirmDiscardDialog = false;
    m_session.dialog = dialog;
    m_session.announce();
}

// Compares the alert fields as text, not as numbers: with a stored 80, typing "080" counts as a
// change. Dialog kinds other than alert and manual have no draft here and never count as unsaved.
bool AIUsageDialogsModel::hasUnsavedDialogChanges() const
{
    if (!m_session.dialog)
        return false;
    if (m_session.dialog->kind == AIUsageDialog::Kind::alert)
        return m_alertEnabled != m_alertBaseline.enabled ||
               m_alertWarningText != decimalText(m_alertBaseline.warningPercent) ||
               m_alertCriticalText != decimalText(m_alertBaseline.criticalPercent);
    if (m_session.dialog->kind == AIUsageDialog::Kind::manual)
        return !(m_manualDraft == m_manualBaseline);
    return false;
}

void AIUsageDialogsModel::dismissDialog()
{
    // The callback of saveAlertRule closes whichever dialog is open when a save succeeds, so
    // closing is ignored until it has run.
    if (m_dialogBusy)
        return;
    // A connection preview is ended by the previews part, so this path returns before the
    // session's dialog is touched here.
    if (m_session.dialog && m_session.dialog->kind == AIUsageDialog::Kind::connectionPreview) {
        m_owner.previews().cancelConnectionPreview();
        return;
    }
    if (hasUnsavedDialogChanges()) {
        // The dialog stays open while the question shows; discardDialogChanges or
        // keepEditingDialog answers it.
        m_session.confirmDiscardDialog = true;
        m_session.announce();
        return;
    }
    m_session.dialog.reset();
    m_session.errorMessage.reset();
    m_session.announce();
}

// Closes without looking at the drafts. Their values remain in the members until presentDialog
// fills them again.
void AIUsageDialogsModel::discardDialogChanges()
{
    m_session.confirmDiscardDialog = false;
    m_session.dialog.reset();
    m_session.errorMessage.reset();
    m_session.announce();
}

void AIUsageDialogsModel::setDialogBusy(bool busy)
{
    if (m_dialogBusy == busy)
        return;
    m_dialogBusy = busy;
    m_session.announce();
}

void AIUsageDialogsModel::keepEditingDialog()
{
    m_session.confirmDiscardDialog = false;
    m_session.announce();
}

// ----- manual readings -----

void AIUsageDialogsModel::editManualDraft(const AIManualQuotaDraft &draft)
{
    m_manualDraft = draft;
    m_session.announce();
}

// Answers none once stored, otherwise the message to show. The configuration is written only after
// the windows, the reading and the note have passed, so a refused draft leaves it untouched.
std::optional<std::string> AIUsageDialogsModel::storeManualQuota(const AIManualQuotaDraft &draft)
{
    AIQuotaSnapshot reading;
    try {
        reading.provider = draft.provider;
        reading.observedAt = draft.observedAt;
        reading.source = AIQuotaSource::manual;
        // The draft's reset dates are passed on only when specifiesResetTimes is set; otherwise
        // the window gets none, whatever dates the draft holds.
        reading.shortWindow =
            manualWindow(draft.shortPercent, AIQuotaWindow::kFiveHourDurationMinutes,
                         draft.specifiesResetTimes ? std::optional<Date>(draft.shortReset) : std::nullopt);
        reading.weeklyWindow =
            manualWindow(draft.weeklyPercent, AIQuotaWindow::kWeeklyDurationMinutes,
                         draft.specifiesResetTimes ? std::optional<Date>(draft.weeklyReset) : std::nullopt);
        reading.validate(m_session.now());
    } catch (const AIUsageError &error) {
        return std::string(error.what());
    }
    // A NUL, broken UTF-8 and an overlong note share one message. The encoding is tested first, so
    // characters are counted only in valid text.
    if (draft.note.find('\0') != std::string::npos || !Text::isValidUtf8(draft.note) ||
        Text::characterCount(draft.note) > kMaximumNoteCharacters)
        return std::string(kNoteTooLong);
    const std::optional<std::string> note = draft.note.empty() ? std::nullopt : std::optional<std::string>(draft.note);
    // Reading and note are replaced together, so an empty new note also removes the note of the
    // previous reading.
    if (!m_owner.sources().updateConfiguration(draft.provider, [&](AIUsageSourceConfiguration &stored) {
            stored.manualSnapshot = reading;
            stored.manualNote = note;
        }))
        return m_session.errorMessage.value_or(AIUsageSourcesModel::kSourcesSaveFailed);
    // Stored: what an earlier refusal said no longer holds.
    m_session.errorMessage.reset();
    return std::nullopt;
}

// On a refusal the dialog and its draft stay, so the user can correct the entry.
bool AIUsageDialogsModel::saveManualQuota()
{
    if (const auto refusal = storeManualQuota(m_manualDraft)) {
        m_session.errorMessage = refusal;
        m_session.announce();
        return false;
    }
    m_session.dialog.reset();
    m_session.confirmDiscardDialog = false;
    m_session.announce();
    return true;
}

// Works on a draft of its own: an open manual dialog keeps its m_manualDraft and stays open.
bool AIUsageDialogsModel::recordManualQuota(AIProvider provider, const std::string &shortPercent,
                                            const std::string &weeklyPercent, Date observedAt, Date shortReset,
                                            Date weeklyReset, const std::string &note, bool specifiesResetTimes)
{
    AIManualQuotaDraft draft;
    draft.provider = provider;
    draft.shortPercent = shortPercent;
    draft.weeklyPercent = weeklyPercent;
    draft.note = note;
    draft.observedAt = observedAt;
    draft.shortReset = shortReset;
    draft.weeklyReset = weeklyReset;
    draft.specifiesResetTimes = specifiesResetTimes;
    if (const auto refusal = storeManualQuota(draft)) {
        m_session.errorMessage = refusal;
        m_session.announce();
        return false;
    }
    return true;
}

// ----- the alert rule -----

void AIUsageDialogsModel::setAlertEnabled(bool enabled)
{
    m_alertEnabled = enabled;
    m_session.announce();
}

// Keeps the text exactly as typed, even when it is no number, so half-finished input survives;
// saveAlertRule parses it.
void AIUsageDialogsModel::setAlertWarningText(const std::string &text)
{
    m_alertWarningText = text;
    m_session.announce();
}

void AIUsageDialogsModel::setAlertCriticalText(const std::string &text)
{
    m_alertCriticalText = text;
    m_session.announce();
}

// The outcome reaches `done` in two ways: false before this returns when a text is no whole
// number, otherwise from the callback of the quotas part.
void AIUsageDialogsModel::saveAlertRule(std::function<void(bool)> done)
{
    // These texts are not trimmed, unlike the percent texts, so " 80" is refused, as is "80.0".
    const auto warning = wholeNumber(m_alertWarningText);
    const auto critical = wholeNumber(m_alertCriticalText);
    if (!warning || !critical) {
        m_session.errorMessage = kNotAnInteger;
        m_session.announce();
        if (done)
            done(false);
        return;
    }
    // Set before the call, so that a callback running at once still clears it last.
    m_dialogBusy = true;
    m_session.announce();
    // The callback may run after this model is gone; the QPointer is then null and only `done` is
    // called.
    QPointer<AIUsageDialogsModel> model(this);
    m_owner.quotas().saveAlertRule(m_alertEnabled, *warning, *critical, [model, done = std::move(done)](bool saved) {
        if (model) {
            if (saved) {
                model->m_session.dialog.reset();
                model->m_session.confirmDiscardDialog = false;
            }
            // Cleared after a failed save too, where the dialog stays open with its texts and must
            // be closable again.
            model->m_dialogBusy = false;
            model->m_session.announce();
        }
        // Runs last, so the caller sees the dialog and busy state already settled.
        if (done)
            done(saved);
    });
}

} // namespace QuorvelDarireri
