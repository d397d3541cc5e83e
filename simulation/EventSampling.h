// The risk events of an extended run: each event's occurrence and impact in
// every iteration, drawn from a generator stream of the event's own.
//
// An event with stream number s (RiskEvent::Stream) of a run that starts from
// the generator state `start` draws from SplitMix64(StreamSeed(start,
// RiskEvent, s - 1)); one without a number from its position's stream
// (EventStreamPosition).  Its draws depend on nothing else, so the other
// events may be added, changed, removed or moved freely.  Each iteration
// takes the occurrence uniform, then the impact's uniforms (one for a
// triangular impact, two for a normal or lognormal one, none for a constant
// one), whether the event occurs or not, so a change of probability changes
// which iterations see the event but not the impacts drawn.  The event occurs
// when its occurrence uniform is below the probability; its impact is then
// sampled with the line items' formulas (SampleMath.h) and rounded to a
// stored real, and is 0 in the other iterations.  An occurrence is told by
// the draw, not the impact, so an impact of 0 (a normal one clipped at zero)
// still counts as one.
#pragma once

#include "core/ExtendedEstimate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

class WorkerTeam;

struct RiskEventOutcome {
    std::int32_t Occurrences = 0; // iterations in which the event occurred
    double MeanImpact = 0;        // the mean impact over those iterations (0 when none)
};

// Every event's impacts over iterations 0 .. n - 1: event e's impact in
// iteration i goes to impacts[e * n + i] (every value is written, 0 where the
// event does not occur); outcomes gets one entry per event, in event order,
// the mean impact being the sum of the impacts in iteration order (in long
// double) divided by the occurrences, rounded to a stored real.  With
// `team`, the events are drawn on its threads, with the same result.
void SampleRiskEvents(const std::vector<RiskEvent>& events, int n, std::uint32_t start,
                      double* impacts, std::vector<RiskEventOutcome>& outcomes,
                      WorkerTeam* team = nullptr);

// Event e's impacts alone into impacts[0 .. n - 1] and its outcome: what
// SampleRiskEvents gives for it.
RiskEventOutcome SampleRiskEvent(const std::vector<RiskEvent>& events, std::size_t e, int n,
                                 std::uint32_t start, double* impacts);

// The occurrence test without the uniform: a draw whose output has the high
// 32 bits k gives the uniform (k + 0.5) / 2^32 (SplitMix64::Uniform), and
// that uniform is below `probability` exactly when k < the returned value
// (0 .. 2^32; 0 for a probability that is not above 0 or is NaN, 2^32 from 1
// up).
std::uint64_t OccurrenceThreshold(double probability);

} // namespace orv
