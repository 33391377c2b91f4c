// VaIMovieEnd: how the render side tells a movie object of the game that the movie it plays has
// reached its end. The movie hands its twin this interface with the render message
// VARDR_MOVIE_END_SINK (value 1: the VaIMovieEnd pointer), a message of our own beside the
// library's numbers; the twin keeps it until it is destroyed, which the engine does before the
// movie object goes.
#pragma once

#define VARDR_MOVIE_END_SINK 9000

class VaIMovieEnd
{
  public:
    // The movie has been played to its end.
    virtual void OnMovieEnd() = 0;

  protected:
    ~VaIMovieEnd() = default;
};
