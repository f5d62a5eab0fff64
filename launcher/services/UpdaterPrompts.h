#pragma once

#include <QString>

// What the updater driver shows the user, answered by the application with its dialogs and by tests with
// a script.
class UpdaterPrompts {
public:
    enum class Icon { Information, Warning };
    // The outcome of a check, shown in a modal box with an Ok button.
    struct Outcome {
        Icon icon = Icon::Information;
        QString title;
        QString text;
        // Shown folded away; empty for none.
        QString details;
    };
    // The answers of the update offer.
    enum OfferResult : int { Closed = 0, InstallNow = 10, RemindLater = 11, SkipVersion = 12 };

    virtual ~UpdaterPrompts() = default;

    // A busy indicator while the updater program runs; shown only when the user started the check.
    virtual void checkStarted(bool visible) = 0;
    virtual void checkEnded() = 0;
    virtual void showOutcome(const Outcome& outcome) = 0;
    // Offers the version modally; the answer is one of OfferResult.
    virtual int offerUpdate(const QString& currentVersion, const QString& versionName, const QString& releaseNotes) = 0;
};
