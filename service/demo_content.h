#pragma once

// The text of the demo's PDF documents: three sets of lecture notes and two
// question papers, written for first- and second-year engineering students.

#include "demo_documents.h"

DemoDocument arraysAndLinkedListsNotes();
DemoDocument stacksAndQueuesNotes();
DemoDocument freeBodyDiagramNotes();
DemoDocument dataStructuresQuestionPaper();
DemoDocument mechanicsQuestionPaper();
