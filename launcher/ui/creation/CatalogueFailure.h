#pragma once

#include <QString>

class NetJob;

// Why a catalogue page has no list to show: its platform gave no answer, gave an error answer, or the
// list could not be had for another reason the detail names.
struct CatalogueFailure {
    enum class Kind : quint8 { Unreachable, ErrorAnswer, Failed };

    Kind kind = Kind::Unreachable;
    // The HTTP status of an error answer.
    int status = 0;
    // In the network's or the reader's words; may be empty.
    QString detail;

    // What the job's first failed request met; a job that is gone counts as no answer.
    static CatalogueFailure of(const NetJob* job);
    static CatalogueFailure failed(const QString& detail);
    // An answer that is not the list it should be.
    static CatalogueFailure unreadable();
};
