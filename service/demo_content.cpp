/*
 * Builds the five demo documents as plain DemoDocument values filled with fixed text: two
 * data-structures chapters, one mechanics chapter and a question paper for each subject. Each
 * public function starts from lectureNotes or questionPaper, which set the kind, title, subtitle
 * and accent, and then fills in the title-page details and the sections. The strings carry their
 * own layout markers. A block beginning with "- " is drawn as a bullet, one beginning with "> " as
 * a monospaced box whose lines split at "\n", and anything else as a wrapped paragraph. Calls
 * share nothing except the constant colours and the subtitle below.
 */
#include "demo_content.h"

using namespace Qt::StringLiterals;

namespace {

// Accent for the computing documents, given as red, green and blue bytes. The PDF writer uses it
// unchanged for the header rule and bullet markers, darkened for section headings, and as the
// starting colour of the title-page gradient.
const QColor computingAccent(0x15, 0x65, 0xc0);
// Accent for the mechanics documents. It reaches the same places in the PDF as the computing
// accent, so both subjects share one layout and differ only in colour.
const QColor mechanicsAccent(0xd8, 0x43, 0x15);
// Subtitle shared by both data-structures chapters, so they read identically under their titles.
// The question paper writes its own longer subtitle ending in "Model paper".
const QString dataStructuresSemester3 =
    u"Data Structures · B.Tech Computer Science & Engineering · Semester 3"_s;

// A document of the given kind with its title page heading; the caller adds the details and sections.
DemoDocument document(const QString &kind, const QString &title, const QString &subtitle,
                      const QColor &accent)
{
    // Details and sections start empty. A document returned without further changes would produce
    // only a title page, because the PDF writer draws section pages only for entries in sections.
    DemoDocument d;
    d.kind = kind;
    d.title = title;
    d.subtitle = subtitle;
    d.accent = accent;
    return d;
}

DemoDocument lectureNotes(const QString &title, const QString &subtitle, const QColor &accent)
{
    // Only the kind is fixed here. The PDF title page prints the kind upper-cased above the title,
    // so it appears as LECTURE NOTES.
    return document(u"Lecture notes"_s, title, subtitle, accent);
}

DemoDocument questionPaper(const QString &title, const QString &subtitle, const QColor &accent)
{
    // Same as lectureNotes but with a different kind, which the title page shows as QUESTION
    // PAPER. Nothing else about the layout changes.
    return document(u"Question paper"_s, title, subtitle, accent);
}

} // namespace

// Chapter 1 of the data-structures notes covers arrays, singly linked lists and how to choose
// between them. Each call builds a fresh value, so the caller may change the result freely.
DemoDocument arraysAndLinkedListsNotes()
{
    DemoDocument d = lectureNotes(u"Arrays and Linked Lists"_s, dataStructuresSemester3, computingAccent);
    // Title-page lines, in order. The PDF writer wraps each one to the content width and stacks
    // them 10 points apart below the coloured band, so a long line takes more height rather than
    // being cut.
    d.details = {
        u"Chapter 1 of 3 · about 40 minutes of reading"_s,
        u"Prerequisites: pointers and dynamic memory in C, loops, Big-O notation."_s,
        u"After this chapter you can choose between an array and a linked list for a given access pattern, "
        u"and implement insertion, deletion and traversal of a singly linked list."_s};
    // Each entry is a heading and its blocks, and each heading starts a new page. The compiler
    // joins adjacent string literals into one block, so the breaks between them in the source add
    // no line breaks; the painter wraps paragraphs itself. Inside "> " blocks only the "\n"
    // escapes break lines. The escaped "\\n" in the printf call stays as the two characters
    // backslash and n in the printed code.
    d.sections = {
        {u"1. Arrays"_s,
         {u"An array stores elements of one type in a single contiguous block of memory. Because every "
          u"element has "
          u"the same size, the address of element i is simply base + i × size, so any element can be read or "
          u"written in constant time. This property is called random access, and it is the main reason "
          u"arrays are "
          u"the default choice for tables, buffers and matrices."_s,
          u"The price of contiguity is rigidity. A static array has a fixed capacity chosen when it is "
          u"created. "
          u"Inserting an element in the middle means shifting every later element one place to the right, "
          u"and "
          u"deleting one means shifting them back, so both operations take time proportional to n."_s,
          u"- Access by index: O(1)"_s,
          u"- Search in an unsorted array: O(n); in a sorted array with binary search: O(log n)"_s,
          u"- Insertion or deletion at position k: O(n − k) element moves"_s,
          u"> int marks[5] = {72, 85, 64, 90, 58};\nint total = 0;\nfor (int i = 0; i < 5; i++)\n    total "
          u"+= marks[i];\n"
          u"printf(\"Average: %.1f\\n\", total / 5.0);"_s,
          u"Dynamic arrays (vector in C++, ArrayList in Java) grow by allocating a larger block, usually "
          u"twice the "
          u"size, and copying the old elements across. A single append may cost O(n), but averaged over many "
          u"appends the cost is O(1). This is called amortised constant time."_s}},
        {u"2. Singly linked lists"_s,
         {u"A linked list gives up random access in exchange for cheap insertion and deletion. Each element "
          u"lives in "
          u"its own node, allocated separately, and every node stores a pointer to the next node. The list "
          u"itself "
          u"is just a pointer to the first node, called the head; the last node points to NULL."_s,
          u"> struct Node {\n    int data;\n    struct Node *next;\n};"_s,
          u"To insert a value at the front, create a node, point it at the current head and make it the new "
          u"head. "
          u"No other node moves, so this takes constant time regardless of the list's length."_s,
          u"> struct Node *push_front(struct Node *head, int value) {\n    struct Node *n = malloc(sizeof "
          u"*n);\n"
          u"    n->data = value;\n    n->next = head;\n    return n;\n}"_s,
          u"Reaching the k-th node, however, means following k pointers from the head. Searching is "
          u"therefore O(n) "
          u"even when the values are sorted, because binary search needs random access."_s,
          u"- Always check the result of malloc before using the new node."_s,
          u"- When deleting, keep a pointer to the previous node so that its next field can be updated."_s,
          u"- Free every node you remove; a lost pointer is a memory leak."_s}},
        {u"3. Choosing between them"_s,
         {u"Neither structure is better in general; the right choice follows from how the data will be used. "
          u"Ask "
          u"which operation happens most often and pick the structure that makes it cheap."_s,
          u"- Mostly reading by position, or sorting: use an array."_s,
          u"- Frequent insertions and deletions at the front or in the middle, with a pointer already in "
          u"hand: use "
          u"a linked list."_s,
          u"- Memory is tight and elements are small: an array avoids the extra pointer stored in every node."_s,
          u"- Caches reward contiguous memory, so arrays are often faster in practice even when the Big-O "
          u"costs "
          u"look equal."_s,
          u"Variants worth knowing: a doubly linked list stores a pointer to the previous node as well, "
          u"which "
          u"makes deletion of a given node O(1) and allows traversal in both directions. A circular list "
          u"joins the "
          u"last node back to the head, which suits round-robin scheduling."_s,
          u"Practice: write a function that reverses a singly linked list in place using three pointers "
          u"(previous, "
          u"current, next) and explain why it runs in O(n) time and O(1) extra space."_s}},
    };
    return d;
}

DemoDocument stacksAndQueuesNotes()
{
    // Chapter 2 of the data-structures notes covers stacks, queues and two stack applications. It
    // uses the same subtitle and accent as chapter 1, so the pair looks like one course.
    DemoDocument d = lectureNotes(u"Stacks and Queues"_s, dataStructuresSemester3, computingAccent);
    // The chapter counter and the "Builds on" line are plain text. Nothing links the two chapters,
    // so renumbering means editing both strings by hand.
    d.details = {
        u"Chapter 2 of 3 · about 35 minutes of reading"_s,
        u"Builds on: arrays and linked lists (chapter 1)."_s,
        u"After this chapter you can implement a stack and a circular queue, and use a stack to check "
        u"balanced brackets and to evaluate postfix expressions."_s};
    // The array stack and circular queue snippets are "> " blocks, and such a block is kept whole:
    // one that does not fit moves to the next page as a unit. The postfix trace uses spaces for
    // alignment, which lines up only because these blocks use the monospaced font. The trace runs:
    // 6 2 3 + leaves 6 5, then - gives 1, then 1 3 8 2 / leaves 1 3 4, + gives 1 7, and * gives 7.
    d.sections = {
        {u"1. The stack"_s,
         {u"A stack is a collection in which the last element added is the first one removed: last in, first "
          u"out "
          u"(LIFO). Think of a pile of plates. Only the top of the stack is visible, and the three basic "
          u"operations "
          u"all work on it."_s,
          u"- push(x): place x on top"_s, u"- pop(): remove and return the top element"_s,
          u"- peek(): return the top element without removing it"_s,
          u"With an array and an index called top, every operation is O(1). Pushing onto a full array is an "
          u"overflow; popping from an empty stack is an underflow. Both must be checked."_s,
          u"> #define MAX 100\nint stack[MAX], top = -1;\n\nvoid push(int x) {\n    if (top == MAX - 1) { "
          u"puts(\"Overflow\"); return; }\n"
          u"    stack[++top] = x;\n}\n\nint pop(void) {\n    if (top == -1) { puts(\"Underflow\"); return "
          u"-1; }\n"
          u"    return stack[top--];\n}"_s,
          u"Function calls use a stack too: each call pushes a frame holding its parameters and local "
          u"variables, "
          u"and returning pops it. Unbounded recursion eventually overflows this call stack."_s}},
        {u"2. The queue"_s,
         {u"A queue removes elements in the order they arrived: first in, first out (FIFO), like a line at a "
          u"ticket "
          u"counter. Elements are added at the rear (enqueue) and removed from the front (dequeue)."_s,
          u"A naive array queue wastes space: after a few dequeues the front moves right and the freed cells "
          u"at "
          u"the start are never reused. The circular queue fixes this by wrapping both indices around with "
          u"the "
          u"modulo operator."_s,
          u"> rear = (rear + 1) % MAX;   /* enqueue */\nfront = (front + 1) % MAX; /* dequeue */"_s,
          u"Keep a count of stored elements, or leave one cell always empty, to tell a full queue from an "
          u"empty "
          u"one: in both cases front and rear alone can look the same."_s,
          u"- Printer spooling and CPU scheduling serve requests in arrival order."_s,
          u"- Breadth-first search visits a graph level by level using a queue."_s,
          u"- A deque (double-ended queue) allows insertion and removal at both ends."_s}},
        {u"3. Applications of the stack"_s,
         {u"Balanced brackets. Scan the expression from left to right. Push every opening bracket; on a "
          u"closing "
          u"bracket, pop and check that the popped bracket matches it. The expression is balanced when every "
          u"closing bracket found its match and the stack is empty at the end."_s,
          u"Postfix evaluation. In postfix notation the operator follows its operands, so no brackets are "
          u"needed. "
          u"Scan the tokens: push numbers; on an operator, pop two operands, apply the operator (the first "
          u"popped "
          u"is the right operand) and push the result."_s,
          u"> Expression: 6 2 3 + - 3 8 2 / + *\n\n6 2 3 +   ->  6 5\n6 5 -     ->  1\n1 3 8 2 / ->  1 3 4\n"
          u"1 3 4 +   ->  1 7\n1 7 *     ->  7      (result)"_s,
          u"Practice: convert the infix expression (A + B) * (C - D) / E to postfix using the "
          u"operator-precedence "
          u"method, then evaluate it for A = 4, B = 2, C = 9, D = 3 and E = 6."_s}},
    };
    return d;
}

DemoDocument freeBodyDiagramNotes()
{
    // Mechanics chapter on forces, free body diagrams and equilibrium. Its subtitle is written
    // inline and its accent is the mechanics colour, so its title band and headings differ in
    // colour from the computing chapters.
    DemoDocument d = lectureNotes(u"Free Body Diagrams and Equilibrium"_s,
                                  u"Engineering Mechanics · B.Tech Mechanical Engineering · Semester 1"_s,
                                  mechanicsAccent);
    // Follows the same three-line pattern as the computing chapters: reading time, prerequisites
    // and outcomes, each a separate wrapped line on the title page.
    d.details = {
        u"Chapter 1 of 2 · about 30 minutes of reading"_s,
        u"Prerequisites: vectors, resolving a force into components, trigonometric ratios."_s,
        u"After this chapter you can draw the free body diagram of a rigid body and solve for unknown "
        u"forces with the three equations of planar equilibrium."_s};
    // The formulas use Unicode symbols such as Σ, θ, √, ² and ° inside "> " blocks, so they are
    // drawn with the monospaced DejaVu face the PDF writer requests, or its fallback. The worked
    // example's numbers follow from the text: 10 kg × 9.81 gives 98.1 N, and 98.1 × sin 30° = 98.1
    // × 0.5 = 49.05 N.
    d.sections = {
        {u"1. Forces and their resultant"_s,
         {u"A force is a vector: it has a magnitude, a direction and a point of application. Forces whose "
          u"lines of "
          u"action meet at one point are concurrent; forces that lie in one plane are coplanar. Most "
          u"problems in "
          u"this course involve coplanar forces."_s,
          u"The resultant of several forces is the single force with the same effect. Resolve every force "
          u"into "
          u"horizontal and vertical components, add each set, and combine the sums:"_s,
          u"> ΣFx = F1 cos θ1 + F2 cos θ2 + ...\nΣFy = F1 sin θ1 + F2 sin θ2 + ...\nR = √(ΣFx² + ΣFy²),   tan α = ΣFy / ΣFx"_s,
          u"Always measure angles from the same reference axis and keep the signs of the components; most "
          u"mistakes in this chapter are sign mistakes."_s}},
        {u"2. Drawing a free body diagram"_s,
         {u"A free body diagram (FBD) isolates one body from its surroundings and replaces every contact "
          u"with the "
          u"force that the contact exerts. It is the most important step of any statics problem: once the "
          u"FBD is "
          u"right, the algebra is routine."_s,
          u"- Sketch the body alone, without its supports."_s,
          u"- Draw its weight W = mg acting vertically down through the centre of gravity."_s,
          u"- At each smooth surface draw a normal reaction perpendicular to the surface."_s,
          u"- At a rough surface add a friction force along the surface, opposing the tendency to slide."_s,
          u"- A cable or string pulls along its own length (tension); a pin support gives two unknown components."_s,
          u"- Mark known magnitudes and angles, and name every unknown."_s,
          u"Example: a block of mass 10 kg rests on a smooth plane inclined at 30°. Its FBD has two forces: "
          u"the "
          u"weight, 98.1 N vertically down, and the normal reaction N perpendicular to the plane. Resolving "
          u"along "
          u"the plane, the unbalanced component is 98.1 sin 30° = 49.05 N, so a force of 49.05 N up the "
          u"slope is "
          u"needed to hold the block."_s}},
        {u"3. Conditions of equilibrium"_s,
         {u"A rigid body in a plane is in equilibrium when it has no tendency to translate or to rotate. "
          u"This gives "
          u"three independent scalar equations:"_s,
          u"> ΣFx = 0      ΣFy = 0      ΣM(about any point) = 0"_s,
          u"With three equations, at most three unknowns can be found for one body. Take moments about the "
          u"point "
          u"where two unknown forces meet: both vanish from that equation and the third unknown follows directly."_s,
          u"Lami's theorem: when exactly three concurrent coplanar forces keep a body in equilibrium, each "
          u"force is "
          u"proportional to the sine of the angle between the other two."_s,
          u"> P / sin α = Q / sin β = R / sin γ"_s,
          u"Practice: a lamp of weight 60 N hangs from two cables making 40° and 50° with the ceiling. Draw "
          u"the FBD "
          u"of the joint and find both tensions, first with the equilibrium equations and then with Lami's theorem."_s}},
    };
    return d;
}

DemoDocument dataStructuresQuestionPaper()
{
    // This long title wraps on the title page. The writer grows the title upward from a fixed
    // bottom edge, so a two-line title pushes its top higher rather than overlapping the subtitle.
    DemoDocument d =
        questionPaper(u"Data Structures — End Semester Examination"_s,
                      u"B.Tech Computer Science & Engineering · Semester 3 · Model paper"_s, computingAccent);
    // Time, marks and each instruction take their own title-page line, and "Instructions:" is a
    // separate entry so it stands alone above the numbered rules. The maximum of 70 is plain text
    // and must be kept equal to the section totals by hand: 20 + 28 + 22 = 70.
    d.details = {
        u"Time: 3 hours        Maximum marks: 70"_s, u"Instructions:"_s,
        u"1. Section A is compulsory. Answer any four questions from Section B and any two from Section C."_s,
        u"2. Write C code where an algorithm is asked for; pseudo-code is accepted for Section C."_s,
        u"3. Assume suitable data wherever necessary and state your assumptions clearly."_s};
    // Questions are numbered inside their text and drawn as ordinary paragraphs, because none
    // starts with "- " or "> ". Adding or removing a question means renumbering the rest by hand.
    // The marks in each heading are plain text too: 10 × 2, 4 × 7 and 2 × 11.
    d.sections = {
        {u"Section A — short answers (10 × 2 = 20 marks)"_s,
         {u"1. Define a data structure and give one example each of a linear and a non-linear structure."_s,
          u"2. Why is access to the i-th element of an array O(1) while it is O(n) for a linked list?"_s,
          u"3. What is amortised analysis? Illustrate with the append operation of a dynamic array."_s,
          u"4. Distinguish between stack overflow and stack underflow."_s,
          u"5. Convert the infix expression A + B * C − D / E to postfix."_s,
          u"6. What problem of the linear array queue does a circular queue solve?"_s,
          u"7. Write the in-order, pre-order and post-order traversals of a binary tree with root A, left "
          u"child B "
          u"and right child C."_s,
          u"8. State two differences between a binary tree and a binary search tree."_s,
          u"9. What is a collision in hashing? Name two ways of resolving it."_s,
          u"10. Give the best-case and worst-case time complexity of quicksort."_s}},
        {u"Section B — medium answers (4 × 7 = 28 marks)"_s,
         {u"11. Write functions to insert a node after a given key and to delete a node with a given key in "
          u"a singly "
          u"linked list. Trace both on the list 10 → 20 → 30."_s,
          u"12. Implement a circular queue of capacity 5 with enqueue and dequeue, and show its state after "
          u"the "
          u"operations enqueue 1, 2, 3, dequeue, enqueue 4, 5, 6."_s,
          u"13. Evaluate the postfix expression 5 6 2 + * 12 4 / − using a stack, showing the stack after each token."_s,
          u"14. Construct a binary search tree by inserting 45, 15, 79, 90, 10, 55, 12, 20, 50 in that "
          u"order, and "
          u"delete 45 from it. Explain the case that applies."_s,
          u"15. Explain linear probing with the keys 23, 43, 13, 27 inserted into a table of size 10 with "
          u"h(k) = k mod 10."_s,
          u"16. Compare the adjacency-matrix and adjacency-list representations of a graph with respect to "
          u"memory "
          u"and the cost of checking whether an edge exists."_s}},
        {u"Section C — long answers (2 × 11 = 22 marks)"_s,
         {u"17. (a) Write an algorithm for breadth-first search and apply it to a graph of your choice with "
          u"at least "
          u"six vertices. (b) Why does BFS find shortest paths in an unweighted graph?"_s,
          u"18. Explain heap sort. Build a max-heap from 12, 3, 17, 8, 34, 25, 1 and sort the list, showing "
          u"the "
          u"heap after every deletion. State its time complexity."_s,
          u"19. What is an AVL tree? Insert 30, 20, 10, 25, 28, 27 into an empty AVL tree, naming each "
          u"rotation "
          u"performed."_s}},
    };
    return d;
}

DemoDocument mechanicsQuestionPaper()
{
    // Mid-semester mechanics paper, built the same way as the data-structures paper but with the
    // mechanics accent.
    DemoDocument d =
        questionPaper(u"Engineering Mechanics — Mid Semester Test"_s,
                      u"B.Tech Mechanical Engineering · Semester 1 · Model paper"_s, mechanicsAccent);
    // The stated maximum of 30 matches the part totals only as text: 6 × 2 = 12 plus 3 × 6 = 18.
    // The value of g given here is the one behind the 98.1 N figure in the mechanics notes.
    d.details = {u"Time: 90 minutes        Maximum marks: 30"_s, u"Instructions:"_s,
                 u"1. Answer all questions of Part A and any three of Part B."_s,
                 u"2. Draw a neat free body diagram for every problem; it carries marks of its own."_s,
                 u"3. Take g = 9.81 m/s²."_s};
    // Each of the two parts starts on a new page under a heading in the accent colour. The ten
    // questions are numbered continuously across both parts as plain paragraphs.
    d.sections = {
        {u"Part A — short answers (6 × 2 = 12 marks)"_s,
         {u"1. State the principle of transmissibility of forces and its limitation."_s,
          u"2. Define the resultant of a system of forces."_s,
          u"3. State Lami's theorem and the conditions under which it applies."_s,
          u"4. What is the angle of repose? How is it related to the coefficient of friction?"_s,
          u"5. Distinguish between a couple and a moment of a force."_s,
          u"6. Sketch the reactions offered by a roller support and by a hinged support."_s}},
        {u"Part B — problems (3 × 6 = 18 marks)"_s,
         {u"7. Four forces of 20 N, 30 N, 40 N and 50 N act at a point at 0°, 60°, 120° and 210° to the "
          u"horizontal. "
          u"Find the magnitude and direction of their resultant."_s,
          u"8. A sphere of weight 200 N rests between two smooth planes inclined at 30° and 45° to the "
          u"horizontal. "
          u"Find the reactions at the two contact points."_s,
          u"9. A block of 50 kg rests on a rough horizontal floor with μ = 0.3. Find the least force, "
          u"applied at "
          u"20° above the horizontal, that will just move it."_s,
          u"10. A ladder 5 m long rests against a smooth wall at 60° to the floor. The floor is rough with μ "
          u"= 0.25. "
          u"How far up the ladder can a man of 70 kg climb before it slips, if the ladder weighs 20 kg?"_s}},
    };
    return d;
}
