#pragma once

// The list of mock tests, three a page, as cards one below the other. Every
// state without cards (loading, failed, empty, ended) shows the "No mock
// tests found !" placeholder. The cards are drawn again whenever the catalogue
// state changes, so a purchase or a deletion shows at once; administrators
// get the add button, which opens the authoring screen and reloads the list
// from its first page when that screen closes.

#include "ui/home/catalogue_screen.h"

class MockTestScreen : public CatalogueScreen
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 3;

    explicit MockTestScreen(QWidget *parent = nullptr);

protected:
    void redraw() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_authoring = false;
};
