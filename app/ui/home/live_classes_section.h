#pragma once

// The live classes of a semester on its subjects page, fetched afresh at every
// reload(): a spinner while they come; then, when there are any or the user
// is an administrator, the heading "Live Classes" (with an add button for
// administrators) and a strip of live class tiles 200 px high, scrolling
// sideways. A failed request shows no classes.

#include "core/models/live_class.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class PagedListSpinner;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

class LiveClassesSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStripHeight = 200;

    explicit LiveClassesSection(QString semesterId, QWidget *parent = nullptr);

    // Asks for the semester's live classes again; an earlier answer still on its way is dropped.
    void reload();

    bool loading() const { return m_loading; }
    const QList<LiveClass> &liveClasses() const { return m_classes; }
    // Present once loaded, for administrators only.
    QToolButton *addButton() const { return m_add; }
    bool headingShown() const;

Q_SIGNALS:
    void loaded();
    void addPressed();

private:
    QCoro::Task<void> fetch(quint64 generation);
    void showClasses(const QList<LiveClass> &classes);

    QString m_semesterId;
    PagedListSpinner *m_spinner;
    QWidget *m_heading;
    QToolButton *m_add;
    QScrollArea *m_strip;
    QHBoxLayout *m_tiles;
    QList<LiveClass> m_classes;
    quint64 m_generation = 0;
    bool m_loading = false;
};
