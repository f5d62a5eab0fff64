/*
 * Turns the outcome of a catalogue's network job, or a reader's complaint, into the kind, status
 * and detail from which a notice is worded.
 */
#include "ui/creation/CatalogueFailure.h"

#include <QCoreApplication>

#include "net/NetJob.h"

CatalogueFailure CatalogueFailure::of(const NetJob* job)
{
    const auto requests = job ? job->getFailedActions() : QList<Net::Request*>{};
    const Net::Request* first = requests.isEmpty() ? nullptr : requests.first();
    if (!first)
        return {};
    const int status = first->replyStatusCode();
    // A failed request with a status below 400, such as 200, counts as Unreachable, and its status
    // is dropped to 0.
    if (status >= 400)
        return {Kind::ErrorAnswer, status, first->errorString()};
    return {Kind::Unreachable, 0, first->errorString()};
}

CatalogueFailure CatalogueFailure::failed(const QString& detail)
{
    return {Kind::Failed, 0, detail};
}

CatalogueFailure CatalogueFailure::unreadable()
{
    return failed(QCoreApplication::translate("CatalogueFailure", "Its answer could not be read."));
}
