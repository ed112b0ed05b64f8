#include "game/items/DestPoint.h"

#include "game/items/BalloonStation.h"

DestPoint::DestPoint()
{
    kindTag = "DESTPOINT";
}

DestPoint::~DestPoint() = default;

ITransferTransport* DestPoint::StationTransport() const
{
    return dynamic_cast<ITransferTransport*>(RawPtr(station));
}

void DestPoint::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    if (ITransferTransport* transport = StationTransport())
        transport->DrawAtDestination(graphics, shaded);
}

void DestPoint::DrawAbove(Vela::Graphics* graphics)
{
    // A balloon on its way is drawn over everything at both ends.
    auto* balloon = dynamic_cast<BalloonStation*>(RawPtr(station));
    if (balloon && balloon->IsSubKind("BALLOONSTATION") && balloon->busy)
        balloon->DrawAtDestination(graphics, false);
}

void DestPoint::TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& at)
{
    // The unit's own hand-over raises too when the link item is missing.
    ITransferTransport* transport = StationTransport();
    if (!transport)
        throw new counted::NullPointerException();
    transport->CarryUnit(unit, at);
}

void DestPoint::DrawAtDestination(Vela::Graphics* graphics, bool isShaded)
{
    if (ITransferTransport* transport = StationTransport())
        transport->DrawAtDestination(graphics, isShaded);
}
