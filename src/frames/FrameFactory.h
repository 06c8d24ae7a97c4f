#pragma once
// Which editor frame shows which connection. The views ask here and nowhere
// else, so that a richer frame for a kind of connection is added in one
// place.

class QWidget;
class TConnection;
class TConnectionFrame;

// A new frame for connections of this one's class, not yet bound; none for
// a class without a frame. Kinds without an editor of their own get the
// default frame, which shows the pin's header.
TConnectionFrame *CreateConnectionFrame(TConnection *connection, QWidget *parent);

// Binds the frame to what it shows of the connection: the connection, or
// for the default frame the connection's header. None releases the frame.
void BindConnectionFrame(TConnectionFrame &frame, TConnection *connection);
