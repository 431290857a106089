#pragma once

#include <QtGlobal>

#include <functional>

// Page bookkeeping shared by the paged list models (orders, clients, staff, remains,
// write-offs). Every request carries the listing generation it was made for: a reset, a
// replacement or a clear starts a new generation, so an answer for the old listing is dropped
// instead of joining the new one. A failed page ends the loading state and gives the page back,
// so asking again asks for that page (ListEnd holds the failure until the owner does).
class PagingState
{
public:
    int pagesCount = 0;
    int currentPage = 0;
    bool isLoading = false;

    using Generation = quint64;

    // Page 1 has been handed in from outside (a refresh): a new listing begins.
    void startListing(int pages)
    {
        ++m_generation;
        pagesCount = pages;
        currentPage = 1;
        isLoading = false;
        listingChanged();
    }

    // The list was emptied: answers still in flight belong to nothing.
    void reset()
    {
        ++m_generation;
        pagesCount = 0;
        currentPage = 0;
        isLoading = false;
        listingChanged();
    }

    // The rows were replaced from outside: answers in flight belong to the old rows, while the
    // page position is whatever the replacing code set.
    void dropPending()
    {
        ++m_generation;
        isLoading = false;
        listingChanged();
    }

    bool hasNextPage() const { return currentPage < pagesCount; }

    // Marks the next page as requested; returns the generation to hand back with the answer.
    Generation beginNextPage()
    {
        ++currentPage;
        isLoading = true;
        return m_generation;
    }

    bool isCurrent(Generation generation) const { return generation == m_generation; }

    void pageArrived(Generation generation)
    {
        if (isCurrent(generation))
            isLoading = false;
    }

    void pageFailed(Generation generation)
    {
        if (!isCurrent(generation))
            return;
        isLoading = false;
        --currentPage;
    }

    Generation generation() const { return m_generation; }

    // Told whenever a new listing starts, the rows are replaced or the list is emptied.
    std::function<void()> onListingChanged;

private:
    void listingChanged() const
    {
        if (onListingChanged)
            onListingChanged();
    }

    Generation m_generation = 0;
};
